#include "engine/phases/TimebombPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* TimebombPump::Next() { return GM()->snowmanPump; }
