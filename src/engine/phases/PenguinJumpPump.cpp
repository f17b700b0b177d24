#include "engine/phases/PenguinJumpPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* PenguinJumpPump::Next() {
  GameManager* gm = GM();
  if (!gm->IsAllBoardStable()) return this;
  return gm->penguinSpawnPump;
}
