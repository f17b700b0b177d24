#include "engine/phases/GamePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"

GamePump* GamePump::GetNextPhaseOfEnd() {
  GameManager* gm = gm_;
  if (gm->State() == QKV_GAMESTATE::PLAY) QKVRelay::FireOnBoardStable();
  const Data::Level* level = gm->CurrentLevel();
  if (level && gm->IsClearedLevel(*level)) return gm->clearPump;
  if (!gm->IsFailLevel()) {
    gm->CreateSpecialPiece();
    return gm->idlePump;
  }
  if (level && level->isBossGame && gm->isBossDeadEffect) return gm->idlePump;
  return gm->failPump;
}
