/*
 * Polls until rocket bombs, waiting destructions and moving cells are done, then lets the cells
 * steal pieces, and repeats that each frame until a pass leaves the whole board stable. Only then
 * are line-breaker tokens considered, and queuing or firing one hands control to the puzzle phase.
 * With no token left, a played move leads to the time-bomb phase and anything else to the
 * end-of-turn decision.
 */
#include "engine/phases/DropPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "pieces/specials/LineBreaker.h"
#include "pieces/rockets/RocketBomb.h"

GamePump* DropPump::Next() {
  GameManager* gm = GM();
  if (gm->RocketBombAnimatingCount > 0 || !gm->IsFinishAllBoardWaitDestroy() || !gm->IsAllBoardMoved()) return this;
  // Column by column, bottom cell first: a cell handles itself at most once per pass.
  for (int x = 0; x < GameManager::WIDTH; ++x)
    for (int y = 0; y < GameManager::HEIGHT; ++y) gm->Item(x, y)->StealPiece();
  // The marks last for one pass only; left set, they would keep cells from handling themselves on
  // the next frame.
  for (Board* b : gm->Boards()) b->IsStealed = false;
  if (!gm->IsAllBoardStable()) return this;
  PrepareForDrop();
  if (IsForcedPerformPower()) return gm->puzzlePump;
  if (IsTimeToPerformPower()) return gm->puzzlePump;
  // The cascade is over: the next volley chooses from the whole board again.
  RocketBomb::ClearCandidates();
  // Cleared as it is read, so one move enters the after-move phases once.
  if (gm->PlayMoved) {
    gm->PlayMoved = false;
    return gm->timebombPump;
  }
  return GetNextPhaseOfEnd();
}

void DropPump::PrepareForDrop() {
  for (Board* b : GM()->Boards())
    if (LineBreaker* token = b->Breaker()) token->SetState(LineBreaker::STATE::STABLE);
}

bool DropPump::IsForcedPerformPower() {
  GameManager* gm = GM();
  for (Board* b : gm->Boards()) {
    LineBreaker* token = b->Breaker();
    if (!token || GameManager::IsNormalKind(b->PD())) continue;
    gm->PerformPowerWaitingQueue().push_back(token);
    token->WaitingDestroy(0.f);
    b->RemoveBreaker();
    return true;
  }
  return false;
}

bool DropPump::IsTimeToPerformPower() {
  GameManager* gm = GM();
  auto& queue = gm->PerformPowerWaitingQueue();
  if (queue.empty()) return false;
  if (gm->State() == QKV_GAMESTATE::BONUS) {
    // The queue is tested afresh after each token, so one that is added while another fires goes
    // off in this same loop.
    while (!queue.empty()) {
      LineBreaker* token = queue.front();
      queue.pop_front();
      token->PerformPower();
    }
  } else {
    LineBreaker* token = queue.front();
    queue.pop_front();
    token->PerformPower();
  }
  return true;
}
