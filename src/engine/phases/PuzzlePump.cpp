#include "engine/phases/PuzzlePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

void PuzzlePump::ResetPump() {
  puzzles.clear();
  GameManager* gm = GM();
  for (Board* b : gm->Boards())
    if (b->PuzzleInfo()) puzzles.emplace_back(b, gm->GetBoardsBelongedToPuzzle(b));
}

GamePump* PuzzlePump::Next() {
  GameManager* gm = GM();
  if (gm->RocketBombAnimatingCount > 0 || !gm->IsFinishAllBoardWaitDestroy() || !gm->IsAllBoardMoved()) return this;
  return gm->candyJarPump;
}
