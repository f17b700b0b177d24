#include "engine/phases/IdlePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "engine/HintHandler.h"
#include "engine/IPlayOverlay.h"
#include "engine/ITutorial.h"
#include "runtime/Time.h"

void IdlePump::ResetPump() { idleTime = GM()->suggestionTimer; }

GamePump* IdlePump::Next() {
  GameManager* gm = GM();
  if (gm->State() == QKV_GAMESTATE::OVER || !gm->IsAllBoardStable()) return this;
  gm->SetIsStable(true);
  bool needDrop = false, selected = false;
  for (const Board* b : gm->Boards()) needDrop = needDrop || b->IsNeedDropCheck;
  // A release kept while the board settled is decided now, when nothing else is left to do first.
  if (!needDrop) gm->SettlePendingRelease();
  for (const Board* b : gm->Boards()) selected = selected || b->IsSelected;
  if (needDrop || selected) {
    // Pieces leave the board without a move (a jam jar's beams, a hit outside the turn): the hint found
    // for the board before may be no link any more, and the next idle phase searches again.
    if (needDrop) gm->Hints()->StopHint();
    gm->SetIsStable(false);
    idleTime = gm->suggestionTimer;
    return needDrop ? static_cast<GamePump*>(gm->puzzlePump) : gm->matchPump;
  }
  // The time ran out (or the moves) with no turn under way: no end of a turn comes to decide the
  // level, so the idle phase does, on the stable board; a link being drawn is no move any more.
  if (gm->State() == QKV_GAMESTATE::PLAY && gm->IsOverTimeOrMove()) {
    gm->CancelSelect();
    gm->SetIsStable(false);
    return GetNextPhaseOfEnd();
  }
  if (gm->State() != QKV_GAMESTATE::PLAY || gm->Tutorial()->IsActive()) return this;
  HintHandler* hints = gm->Hints();
  if (!hints->IsFindedHint()) hints->GetHintPieces();
  if (!hints->CanShowHint()) return gm->shufflePump;
  if (hints->IsPlaying() || !gm->SelectedBoard().empty() || gm->PlayOverlay()->equipment() != GAME_ITEM::NONE)
    return this;
  idleTime -= rt::Time::deltaTime();
  if (idleTime > 0.f) return this;
  idleTime = gm->suggestionTimer;
  hints->CoHint(0.07f);
  return this;
}
