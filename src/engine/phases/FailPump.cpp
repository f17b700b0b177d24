/*
 * Ends the level once: the first call sets FINAL before ExecuteFail, and later calls wait for
 * OVER, then go idle.
 */
#include "engine/phases/FailPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* FailPump::Next() {
  GameManager* gm = GM();
  if (gm->State() == QKV_GAMESTATE::FINAL) return this;
  if (gm->State() == QKV_GAMESTATE::OVER) return gm->idlePump;
  gm->SetState(QKV_GAMESTATE::FINAL);
  gm->ExecuteFail();
  return this;
}
