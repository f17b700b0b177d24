/*
 * Translates goal kinds into sprite names and log names, and computes icon positions for any
 * number of goals. It keeps no state, so each result depends on the arguments alone. Unlisted
 * kinds give an empty sprite name or "UNKNOWN".
 */
#include "app/hud/GoalTable.h"

#include <algorithm>

namespace GoalTable {

namespace {
constexpr const char* kColourNames[] = {"red", "yellow", "green", "blue", "orange", "coin"};
}  // namespace

std::string SpriteName(GAME_MODE mode, int index) {
  switch (mode) {
    case GAME_MODE::SNOW: return "obstacle_wood_01";
    case GAME_MODE::CUPCAKE: return "cupcake_04";
    case GAME_MODE::CANDYJAR: return "icon_goal_candyjar";
    case GAME_MODE::PUZZLE: return "mission_choco_01";
    case GAME_MODE::SNOWMAN: return "obstacle_monster_01";
    case GAME_MODE::PENGUIN: return "butterfly";
    case GAME_MODE::PACKAGE: return "mission_pack";
    case GAME_MODE::INGREDIENT: return index == 1 ? "collect_02_re" : "collect_01_re";
    // A negative index falls back to "blocker_0".
    case GAME_MODE::BLOCKER: return "blocker_" + std::to_string(std::max(index, 0));
    case GAME_MODE::CAGE: return "wire_cage";
    case GAME_MODE::DOUGHNUT: return "blocker_0";
    case GAME_MODE::GETTIMEBOMB: return "timebomb_mission";
    case GAME_MODE::JEWEL:
      // The bounds check keeps the array read valid: 5 gives "block_coin", while 6 falls through
      // to "block_7" and -1 to "block_1".
      if (index >= 0 && index < static_cast<int>(std::size(kColourNames))) return std::string("block_") + kColourNames[index];
      return "block_" + std::to_string(std::max(index, 0) + 1);
    case GAME_MODE::BONUS: return "coins";
    default: return {};
  }
}

const char* ModeName(GAME_MODE mode) {
  switch (mode) {
    case GAME_MODE::TIMER: return "TIMER";
    case GAME_MODE::MOVE: return "MOVE";
    case GAME_MODE::ICE: return "ICE";
    case GAME_MODE::SNOWMAN: return "SNOWMAN";
    case GAME_MODE::JEWEL: return "JEWEL";
    case GAME_MODE::INGREDIENT: return "INGREDIENT";
    case GAME_MODE::SPECIAL_JEWEL: return "SPECIAL_JEWEL";
    case GAME_MODE::PENGUIN: return "PENGUIN";
    case GAME_MODE::YETI: return "YETI";
    case GAME_MODE::FAIRY: return "FAIRY";
    case GAME_MODE::BOSS: return "BOSS";
    case GAME_MODE::SNOW: return "SNOW";
    case GAME_MODE::DOUGHNUT: return "DOUGHNUT";
    case GAME_MODE::CUPCAKE: return "CUPCAKE";
    case GAME_MODE::BLOCKER: return "BLOCKER";
    case GAME_MODE::CAGE: return "CAGE";
    case GAME_MODE::PACKAGE: return "PACKAGE";
    case GAME_MODE::GETTIMEBOMB: return "GETTIMEBOMB";
    case GAME_MODE::PUZZLE: return "PUZZLE";
    case GAME_MODE::BONUS: return "BONUS";
    case GAME_MODE::CANDYJAR: return "CANDYJAR";
    case GAME_MODE::COUNT: return "COUNT";
  }
  return "UNKNOWN";
}

std::vector<Slot> Layout(int n, float pitch, float y, float z) {
  std::vector<Slot> slots;
  if (n < 1) return slots;
  slots.reserve(static_cast<size_t>(n));
  // Integer division rounded up: 4 icons give (4 + 3) / 4 = 1 row, 5 give 2.
  const int rows = (n + kIconsPerRow - 1) / kIconsPerRow;
  // Two rows take about the height one row of full-size icons takes.
  const float scale = rows == 1 ? 1.f : 1.25f / static_cast<float>(rows);
  // Columns are spread 1.2 times wider than the shrunk pitch. With 5 icons at pitch 2, scale is
  // 0.625, across 1.5 and down 1.25.
  const float across = rows == 1 ? pitch : pitch * scale * 1.2f;
  const float down = pitch * scale;
  // Dividing by the row count evens the rows out: 5 icons stand as 3 and 2, not 4 and 1. The
  // result never exceeds kIconsPerRow.
  const int perRow = (n + rows - 1) / rows;
  for (int r = 0, placed = 0; r < rows; ++r) {
    const int inRow = std::min(perRow, n - placed);
    // The block of rows is centred on y, the first row on top. Two rows with down 1.25 stand at y
    // + 0.625 and y - 0.625.
    const float rowY = y + down * (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(r));
    for (int k = 0; k < inRow; ++k)
      slots.push_back({{across * static_cast<float>(k) - across * static_cast<float>(inRow - 1) * 0.5f, rowY, z}, scale});
    placed += inRow;
  }
  return slots;
}

}  // namespace GoalTable
