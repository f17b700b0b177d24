#include "engine/phases/CandyJarPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* CandyJarPump::Next() { return GM()->dropPump; }
