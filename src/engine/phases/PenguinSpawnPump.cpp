#include "engine/phases/PenguinSpawnPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* PenguinSpawnPump::Next() {
  if (!GM()->IsAllBoardStable()) return this;
  return GetNextPhaseOfEnd();
}
