#pragma once
// The layout of the level sources under assets/levels, for every tool that writes them: a theme's levels
// as a JSON list in which a level carries only the members that say something (per-cell arrays as nine
// rows of the board, other lists of plain values on one line, nested members indented by two). A level
// left out of a member reads back with that member's default, so the text and the level are the same.
#include <string>
#include <vector>

#include "leveldata/LevelTree.h"

namespace Data::LevelText {

// One level's object as it stands in a theme's list: its first line is not indented, its closing brace
// is indented by `indent` (2 in a theme's list), no line break after it.
std::string LevelSource(const Level& level, int indent = 2);

// A theme's whole file: the list of its levels, ending with a line break.
std::string LevelsSource(const std::vector<const Level*>& levels);

// Where the value at element `index` of a JSON list text stands: [begin, end) of its bytes, for a text
// that parsed. False when the list has no such element.
bool ElementExtent(const std::string& listText, size_t index, size_t& begin, size_t& end);

}  // namespace Data::LevelText
