#pragma once
// How the program starts for the designers: "--prototype" opens the falling-block prototype's own engine
// scene; "--editor [N]" starts the game as usual and, once its first screen is up, opens the level editor
// (with the set's level N loaded when a number is given).
#include "runtime/CommandLine.h"

namespace EditorStart {

// The engine scene the program loads first.
const char* FirstEngineScene(const rt::CommandLine& options);

}  // namespace EditorStart
