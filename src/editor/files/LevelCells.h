#pragma once
// Between a level record and the editor's cells: a level's per-cell arrays (top row first), its pictures
// and its marked cells into the 81 cells (numbered x + 9·y, y upward), and back. And the merge that makes
// a save exact: whatever the designer left as the editor first showed it is written as the level had it.
#include <memory>
#include <vector>

#include "leveldata/LevelTree.h"
#include "runtime/Object.h"

class LECell;

namespace LevelCells {

// Fills every cell from the level (each reset first) and shows it.
void Fill(const Data::Level& level, const std::vector<rt::Ref<LECell>>& cells);
// The cells into the level's per-cell arrays (all 81 entries; startPieces and the portal arrays only when
// a cell needs them), its pictures and its marked cells.
void Export(const std::vector<rt::Ref<LECell>>& cells, Data::Level& level);
// Member by member: the original's value where the edited level equals the baseline (the editor's view of
// the original before any edit), the edited value elsewhere. The spiral-snow rule, the blocker spawn records
// and the blockers go together, since showing a level moves the one into the others.
std::unique_ptr<Data::Level> Merge(const Data::Level& original, const Data::Level& baseline, const Data::Level& edited);

}  // namespace LevelCells
