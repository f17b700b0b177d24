/*
 * Sets up the rainbow and clears one colour from the board. A fired rainbow and a pair with a
 * plain piece both end in PerformRainbowPower, the first with -1 and the second with the partner's
 * colour. It scans the board once, starting the sparkle and scheduling the hit for each cell that
 * fits.
 */
#include "pieces/specials/SpecialFive.h"

#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "framework/pool/QVPool.h"
#include "pieces/effects/ParticlePlayer.h"

using Data::SjCombineType;

SpecialFive::SpecialFive() {
  // Scene values of the one instance.
  createScore = 100;
  destroyScore = 100;
  isFallable = true;
  isDestroyable = true;
  startDelay = 0.5f;
  sequenceDelay = 0.05f;
  UseOneSkin("SpecialFive");
}

int SpecialFive::GetColorIndex() { return 0; }

float SpecialFive::ShowDestroyEffect(GamePiece* gp) {
  PlayCrash(gp);
  return effectTime;
}

void SpecialFive::PerformPower(GamePiece* gp) {
  CollectSpecialJewel(SjCombineType::R);
  PerformRainbowPower(gp ? gp->Owner() : nullptr, -1);
}

void SpecialFive::PerformRainbowPower(Board*, int colorIndex) {
  GameManager* gm = GM();
  if (!gm) return;
  // The colour is settled once before the scan, so all cells are compared with the same one.
  if (colorIndex < 0) colorIndex = gm->GetExistColorIndex();
  for (Board* cell : gm->Boards()) {
    if (!cell->IsFilled() || !cell->Piece()->IsMatchable() || cell->Piece()->ColorIndex != colorIndex) continue;
    if (rt::GameObject* view = cell->Piece()->GO())
      if (auto* player = QVPool::GetItem<ParticlePlayer>("RainbowEffect", view->transform())) {
        player->transform()->SetLocalPosition(rt::Vector3::zero());
        player->Play(false);
      }
    cell->Hit(PERFORM_RAINBOW_POWER_SEC);
  }
}

bool SpecialFive::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  // One list of 4 is enough; 3 and 3 together are refused.
  if (linkX.size() <= 3 && linkY.size() <= 3) {
    score = 0;
    return false;
  }
  MatchSteps steps;
  // The rainbow is laid with colour 0 instead of the matched colour.
  steps.keepColor = false;
  score = BecomeSpecial(bd, linkX, linkY, steps);
  return true;
}
