/*
 * Handles the loss of a penguin and dresses the copy that flies to the goal. Destruction raises
 * the controller's PenguinMatchCount first, and the relay and the flight both get the number left
 * after that raise. The crash and shrink sit in a free function that takes its piece as an
 * argument and does nothing when the piece has no view.
 */
#include "pieces/creatures/PenguinPiece.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/Reset.h"
#include "runtime/TypeRegistry.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "Penguin", &Penguin::ResetCount);
RT_MESSAGES(GainedPenguin, {"ResetSprite", &GainedPenguin::ResetSprite});

void CrashAndShrink(GamePiece* gp, float seconds) {
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  if (!view) return;
  SpecialPiece::PlayCrash(gp);
  rt::tw::DOScale(view->transform(), rt::Vector3{0, 0, 0}, seconds)->SetEase(rt::tw::Ease::InQuad);
}

PenguinPiece::PenguinPiece() {
  destroyScore = 100;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"Penguin_Red", "Penguin_Yellow", "Penguin_Green", "Penguin_Blue", "Penguin_Orange", "Penguin_Coin"};
  missionSkin = "Penguin_Blue";
}

int PenguinPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  GameManager* gm = GM();
  Board* cell = gp ? gp->Owner() : nullptr;
  // Without a controller nothing is counted and the shaded floor is left alone.
  if (!gm) return destroyScore;
  ++gm->PenguinMatchCount;
  const Data::Level* level = gm->CurrentLevel();
  // The count already includes this penguin: with a goal of 10 and a count just raised from 3 to
  // 4, 6 remain.
  const int remain = std::max(0, (level ? level->numberOfPenguin : 0) - gm->PenguinMatchCount);
  QKVRelay::FireOnChangeRemainPenguin(remain);
  if (level && level->isPenguinGame) gm->AnimateGainPenguin(cell, remain);
  return destroyScore + SpecialPiece::LowerShaded(cell);
}

float PenguinPiece::ShowDestroyEffect(GamePiece* gp) {
  CrashAndShrink(gp, effectTime);
  return effectTime;
}

void GainedPenguin::ResetSprite(int colorIndex) {
  // Each list is checked by its own length: colour 5 with six body names and four wing names
  // changes the body and leaves the wings.
  const auto pick = [colorIndex](const std::vector<std::string>& names) -> const std::string* {
    return colorIndex >= 0 && colorIndex < static_cast<int>(names.size()) ? &names[static_cast<size_t>(colorIndex)] : nullptr;
  };
  if (const std::string* name = pick(bodySprites); name && body) body->SetSprite(atlas, *name);
  if (const std::string* name = pick(wingSprites)) {
    if (wingR) wingR->SetSprite(atlas, *name);
    if (wingL) wingL->SetSprite(atlas, *name);
  }
}
