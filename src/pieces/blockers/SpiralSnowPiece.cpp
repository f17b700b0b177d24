/*
 * Blocks new spiral snow for the rest of the turn as soon as one is destroyed, scores a flat 40
 * and plays the crash on the piece's cell.
 */
#include "pieces/blockers/SpiralSnowPiece.h"

#include "engine/GamePiece.h"
#include "pieces/effects/CellEffects.h"

SpiralSnowPiece::SpiralSnowPiece() {
  destroyScore = 40;
  isFallable = true;
  isMatchable = false;
  isDestroyable = true;
  isSplashHitable = true;
  skin = {"SpiralSnow"};
  missionSkin = "SpiralSnow";
}

int SpiralSnowPiece::OnPieceDestroy(GamePiece*, bool, int) {
  RefuseForThisTurn();
  return destroyScore;
}

float SpiralSnowPiece::ShowDestroyEffect(GamePiece* gp) {
  if (gp && gp->Owner()) CellEffects::PlayAt("SpiralCrash", gp->Owner(), false);
  return kCrashSeconds;
}
