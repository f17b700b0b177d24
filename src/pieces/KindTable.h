#pragma once
// The piece and panel kinds of the game, added to the controller's two manager objects in the code
// order of the level data (leveldata/Kinds.h). A kind that is built appears in the table of
// KindTable.cpp; every other code gets a registered stand-in (PlaceholderKinds.h).
//
// Adding a kind: write its class (one file pair in src/pieces, the class's short type name equal to
// the level data's class name) and add one line to the table in KindTable.cpp.
#include <functional>
#include <string_view>

#include "runtime/GameObject.h"

class PieceDefinition;

namespace KindTable {

void AddPieceKinds(rt::GameObject& pieceManager);
// The same, but `replace` is asked first for every class name: a kind it adds (and returns) takes that
// code instead of the table's. Tests put their own kinds at a code this way.
using PieceReplacement = std::function<PieceDefinition*(rt::GameObject& pieceManager, std::string_view className)>;
void AddPieceKinds(rt::GameObject& pieceManager, const PieceReplacement& replace);
void AddPanelKinds(rt::GameObject& panelManager);

// Whether a real kind (not a stand-in) is registered for the class name.
bool IsBuilt(std::string_view className);

}  // namespace KindTable
