/*
 * Implements the destruction, scoring and matching of the ordinary coloured piece. A successful
 * match hits the starting cell, and the destroy handler then settles one piece at a time: package
 * or colour goal, coin, and shaded floor. The destroy effect is separate from the score and
 * returns the time it takes.
 */
#include "pieces/NormalPiece.h"

#include "engine/BlockCrash.h"
#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/CoinBag.h"
#include "runtime/tween/Tweens.h"

NormalPiece::NormalPiece() {
  // Scene values of the one instance.
  destroyScore = 20;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  // Listed by colour index, so the coin skin must stay at index 5 to agree with kCoinColor.
  skin = {"Block_Red", "Block_Yellow", "Block_Green", "Block_Blue", "Block_Orange", "Block_Coin"};
  missionSkin = "Block_Red";
}

int NormalPiece::OnPieceDestroy(GamePiece* gp, bool, int colorIndex) {
  GameManager* gm = GM();
  if (!gm || !gp) return destroyScore;
  // A piece with a target board goes to the package instead, and does not count towards the colour
  // goal.
  if (gp->TargetBoard) {
    gm->AnimateToPackage(gp, colorIndex);
  } else {
    CollectForColourGoal(gm, gp, colorIndex);
  }
  if (colorIndex == kCoinColor && CoinBag::Current) {
    // The count is raised before the animation so that the animation receives the new total.
    gm->SetCoinCount(gm->CoinCount() + 1);
    gm->AnimateGainCoin(gp, gm->CoinCount(), kCoinColor);
  }
  int score = destroyScore;
  // Zero still counts as shaded: a floor at 1 goes to 0 and then to -1, scoring shadedScore both
  // times, and scores nothing extra after that.
  if (Board* cell = gp->Owner(); cell && cell->ShadedDurability() >= 0) {
    cell->SetShadedDurability(cell->ShadedDurability() - 1);
    score += gm->shadedScore;
  }
  return score;
}

void NormalPiece::CollectForColourGoal(GameManager* gm, GamePiece* gp, int colorIndex) {
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level || !level->isGetTypesGame || colorIndex < 0 || colorIndex >= static_cast<int>(gm->JewelMatchCounts.size()) ||
      colorIndex >= static_cast<int>(level->numToGet.size()) || level->numToGet[static_cast<size_t>(colorIndex)] <= 0)
    return;
  // With 10 asked, the tenth piece leaves 0 and is still reported; the eleventh leaves -1 and is
  // only counted.
  const int count = ++gm->JewelMatchCounts[static_cast<size_t>(colorIndex)];
  const int remain = level->numToGet[static_cast<size_t>(colorIndex)] - count;
  // Pieces beyond the goal are counted, but neither reported nor flown.
  if (remain >= 0) {
    QKVRelay::FireOnCollectJewel(colorIndex, remain);
    gm->AnimateGainJewel(gp, remain, colorIndex);
  }
}

float NormalPiece::ShowDestroyEffect(GamePiece* gp) {
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  if (!view) return effectTime;
  if (auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash")) crash->Play(view->transform()->position(), gp->ColorIndex);
  rt::tw::DOScale(view->transform(), rt::Vector3{0, 0, 0}, effectTime)->SetEase(rt::tw::Ease::InQuad);
  return effectTime;
}

PieceDefinition* NormalPiece::GetSpawnableDefinition(Point) { return this; }

bool NormalPiece::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  // A link needs at least two cells in one of the lists; otherwise the score is zeroed and nothing
  // is hit.
  if (linkX.size() <= 1 && linkY.size() <= 1) {
    score = 0;
    return false;
  }
  if (Board* frog = FindFrogBoard(bd, &linkX, &linkY); frog && frog->Piece())
    if (rt::GameObject* view = frog->Piece()->GO())
      if (auto* eating = view->GetComponent<IFrogEating>()) {
        eating->AddEatingCount(static_cast<int>(linkX.size()));
        eating->AddEatingCount(static_cast<int>(linkY.size()));
      }
  // The score comes from the hit on the starting cell alone. Without a cell the match still
  // succeeds, with a score of 0.
  score = bd ? bd->Hit(true) : 0;
  return true;
}
