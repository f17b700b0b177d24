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
    int element = -1;  // the entry of the member at fault, when it is one entry of an array
  };
  // Authoring: the per-cell arrays a source may leave out (strengths, shaded, pieceStrengths, fallBackTime,
  // blockerH, blockerV, panelInfos) are filled with neutral cells, so the resource always carries all 81.
  static void FillAbsentCellArrays(Level& level);
  // Returns the problems found (empty when the level was sound).
  static std::vector<Problem> CheckAndRepair(Level& level);
  // Authoring: what the information of a sound level still gets wrong across its cells, which set-up would
  // log and play round: belts that break off, loop wrongly or run into each other; portals without their
  // other end or with a pair number used twice; cave and boss blocks without their Index 0 cell or with an
  // Index used twice; pictures that reach off the board or over each other. Nothing is repaired.
  static std::vector<Problem> CheckInfoTexts(const Level& level);
  // The belts alone, as CheckInfoTexts follows them: a tool that draws belts refuses a drawing for the
  // reasons the build would refuse the level.
  static std::vector<Problem> CheckBelts(const Level& level);
  // Every level, and every theme's episode counts (a count that is not a number becomes "0", counts past
  // the theme's levels are cut to what is left).
  static std::vector<Problem> CheckAndRepair(Root& root);
  // The episode counts of one theme against its level count (which a theme with deferred levels knows
  // without decoding them).
  static std::vector<Problem> CheckEpisodeCounts(Theme& theme);
};

}  // namespace Data
