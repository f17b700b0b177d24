#include "engine/phases/SnowmanPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* SnowmanPump::Next() { return GM()->conveyorPump; }
