#pragma once
// The level sources the generator reads and writes, in the layout of the hand-written ones: a theme's levels
// as a JSON list with only the members a level sets (per-cell arrays as nine rows of the board), the tree
// file of the master set, the episode settings; and the in-place change of one level's budget in an existing
// text, which leaves every other byte as it was.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Recipe.h"
#include "leveldata/LevelTree.h"

namespace levelgen {

std::string LevelsText(const std::vector<const Data::Level*>& levels);

// The levels of a text (a JSON list of levels), read as the level compiler reads a theme's linked file;
// false with the error placed in `file`.
bool ReadLevels(const std::string& text, const std::string& file, std::vector<std::unique_ptr<Data::Level>>& out,
                SourceError& error);

// allowedMoves and scoreToReach of the level at `index` set in place; false with why when the text does not
// hold both members of that level.
bool SetBudget(std::string& text, size_t index, int moves, const std::array<int, 3>& stars, std::string& why);

// The master set's tree file and the episode settings for the themes of the recipes, in theme order.
std::string RootText(const std::vector<const Recipe*>& themes);
std::string EpisodeSettingsText(const std::vector<const Recipe*>& themes);

bool ReadFile(const std::string& path, std::string& out);
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace levelgen
