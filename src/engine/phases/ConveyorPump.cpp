#include "engine/phases/ConveyorPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* ConveyorPump::Next() {
  GameManager* gm = GM();
  if (!gm->IsAllBoardStable()) return this;
  return gm->colorChangerPump;
}
