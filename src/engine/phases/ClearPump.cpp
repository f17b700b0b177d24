#include "engine/phases/ClearPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* ClearPump::Next() {
  GameManager* gm = GM();
  if (gm->State() == QKV_GAMESTATE::BONUS) return gm->dropPump;
  if (gm->State() == QKV_GAMESTATE::OVER) return gm->idlePump;
  // A link still drawn, or released while the board settled and not yet decided, is no move of a level
  // that ends here: no idle phase of play comes to decide it, and it would stay drawn and selected.
  gm->CancelSelect();
  gm->SetState(QKV_GAMESTATE::FINAL);
  gm->ExecuteBonusTime();
  return gm->dropPump;
}
