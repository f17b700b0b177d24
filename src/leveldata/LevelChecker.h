#pragma once
// Checks of decoded level data, which may come from outside: every problem is logged and repaired so that
// board set-up never reads outside a level's arrays.
#include <string>
#include <vector>

#include "leveldata/LevelTree.h"

namespace Data {

// Checks of decoded data. Each problem is logged as an error naming the level key and is then repaired so
// the level cannot index out of its arrays: per-cell arrays resized to 81 with neutral cells, unknown codes
// replaced by the basic panel or the normal piece, out-of-range indices and coordinates dropped.
class LevelChecker {
 public:
  struct Problem {
    std::string member;  // the level member at fault
    std::string text;  // "level <key>: <what>"
  };
  // Authoring: the per-cell arrays a source may leave out (strengths, shaded, pieceStrengths, fallBackTime,
  // blockerH, blockerV, panelInfos) are filled with neutral cells, so the resource always carries all 81.
  static void FillAbsentCellArrays(Level& level);
  // Returns the problems found (empty when the level was sound).
  static std::vector<Problem> CheckAndRepair(Level& level);
  // Every level, and every theme's episode counts (a count that is not a number becomes "0", counts past
  // the theme's levels are cut to what is left).
  static std::vector<Problem> CheckAndRepair(Root& root);
};

}  // namespace Data
