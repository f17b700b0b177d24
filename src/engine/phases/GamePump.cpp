#include "engine/phases/GamePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"

GamePump* GamePump::GetNextPhaseOfEnd() {
  GameManager* gm = gm_;
  if (gm->State() == QKV_GAMESTATE::PLAY) QKVRelay::FireOnBoardStable();
  const Data::Level* level = gm->CurrentLevel();
  // In bonus time the level is won already: nothing that happens on the board can fail it now.
  if (gm->State() == QKV_GAMESTATE::BONUS) return gm->clearPump;
  if (level && gm->IsClearedLevel(*level)) return gm->clearPump;
  if (!gm->IsFailLevel()) {
    gm->CreateSpecialPiece();
    return gm->idlePump;
  }
  if (level && level->isBossGame && gm->isBossDeadEffect) return gm->idlePump;
  return gm->failPump;
}
