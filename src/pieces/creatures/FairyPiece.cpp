/*
 * Sets up a coloured collectible whose destroy raises the game's fairy count and passes the number
 * left to QKVRelay, whatever caused the destroy. The view classes just start and stop an animator
 * or hide an effect.
 */
#include "pieces/creatures/FairyPiece.h"

#include <algorithm>

#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/draw/Animator.h"

FairyPiece::FairyPiece() {
  destroyScore = 100;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"Fairy_Red", "Fairy_Yellow", "Fairy_Green", "Fairy_Blue", "Fairy_Orange"};
  missionSkin = "Fairy_Blue";
}

int FairyPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  GameManager* gm = GM();
  if (!gm) return destroyScore;
  ++gm->FairyMatchCount;
  const Data::Level* level = gm->CurrentLevel();
  // With 5 asked for, the third fairy reports 2 and a sixth reports 0 instead of -1; without a
  // level it is 0 too.
  QKVRelay::FireOnChangeRemainFairy(std::max(0, (level ? level->numberOfFairy : 0) - gm->FairyMatchCount));
  return destroyScore + SpecialPiece::LowerShaded(gp ? gp->Owner() : nullptr);
}

float FairyPiece::ShowDestroyEffect(GamePiece* gp) {
  SpecialPiece::PlayCrash(gp);
  return effectTime;
}

void Fairy::StartAnimator() {
  if (fairy) fairy->speed = 1.f;
}

void Fairy::StopAnimator() {
  if (fairy) fairy->speed = 0.f;
}

void GainedFairy::Reset() {
  QVRecycler::Reset();
  if (effect) effect->SetActive(false);
}
