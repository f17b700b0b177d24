#include "engine/phases/ClearPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* ClearPump::Next() {
  GameManager* gm = GM();
  if (gm->State() == QKV_GAMESTATE::BONUS) return gm->dropPump;
  if (gm->State() == QKV_GAMESTATE::OVER) return gm->idlePump;
  gm->SetState(QKV_GAMESTATE::FINAL);
  gm->ExecuteBonusTime();
  return gm->dropPump;
}
