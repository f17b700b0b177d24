/*
 * Sums frame time until it exceeds MinWaitTime, then polls the board, and zeroes the sum on
 * leaving so a later visit waits again.
 */
#include "engine/phases/WaitStablePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "runtime/Time.h"

GamePump* WaitStablePump::Next() {
  GameManager* gm = GM();
  elapsedTime += rt::Time::deltaTime();
  if (MinWaitTime >= elapsedTime) return this;
  if (!gm->IsAllBoardStable()) return this;
  elapsedTime = 0.f;
  return gm->idlePump;
}
