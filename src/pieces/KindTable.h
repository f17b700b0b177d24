#pragma once
// The piece and panel kinds of the game, added to the controller's two manager objects in the code
// order of the level data (leveldata/Kinds.h). A kind that is built appears in the table of
// KindTable.cpp; every other code gets a registered stand-in (PlaceholderKinds.h).
//
// Adding a kind: write its class (one file pair in src/pieces, the class's short type name equal to
// the level data's class name) and add one line to the table in KindTable.cpp.
#include <string_view>

#include "runtime/GameObject.h"

namespace KindTable {

void AddPieceKinds(rt::GameObject& pieceManager);
void AddPanelKinds(rt::GameObject& panelManager);

// Whether a real kind (not a stand-in) is registered for the class name.
bool IsBuilt(std::string_view className);

}  // namespace KindTable
