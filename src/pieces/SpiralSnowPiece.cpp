/*
 * Defines the spiral snow piece, which falls and can be splashed but not matched. Destroying it
 * calls RefuseForThisTurn() before returning the score.
 */
#include "pieces/SpiralSnowPiece.h"

#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "framework/pool/QVPool.h"
#include "pieces/ParticlePlayer.h"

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
  GameManager* gm = GM();
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  // The same duration is returned with or without a view or a pooled effect, so the caller's
  // timing does not depend on them.
  if (!view) return kCrashSeconds;
  if (auto* crash = QVPool::GetItem<ParticlePlayer>("SpiralCrash", gm ? gm->transform() : nullptr)) {
    crash->transform()->SetPosition(view->transform()->position());
    crash->Play(false);
  }
  return kCrashSeconds;
}
