/*
 * Turns a level definition into the list of goals to show and works out where the slots stand. Of
 * walks the goal kinds in a fixed order, which is also the order of the slots, and a later kind's
 * title replaces an earlier one. Layout knows nothing of the goals: it takes only their number and
 * the caller's table of x positions.
 */
#include "popups/common/GoalSlots.h"

#include <algorithm>

#include "leveldata/LevelTree.h"

namespace GoalSlots {

namespace {

int At(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

std::string GetBlockName(int index) {
  static const char* const kNames[] = {"block_red", "block_yellow", "block_green", "block_blue", "block_orange", "block_coin"};
  return index >= 0 && index < 6 ? kNames[index] : "";
}

Goals Of(const Data::Level& level) {
  Goals g;
  // Slots added here show their number; the bonus coins are pushed directly because they show
  // none.
  auto add = [&g](std::string sprite, int count, float scale = 1.f) { g.slots.push_back({std::move(sprite), scale, count, true}); };
  if (level.isSnowGame) add("obstacle_wood_01", level.SnowCount());
  if (level.isCupcakeGame) add("cupcake_04", level.numberOfCupcake);
  if (level.isCandyJarGame) add("icon_goal_candyjar", level.CandyJarCount());
  // No flag guards this goal: a non-empty list turns it on, and its length is the count.
  if (!level.puzzleInfos.empty()) {
    add("mission_choco_01", static_cast<int>(level.puzzleInfos.size()));
    g.title = "Find Chocolates under Ice!";
  }
  if (level.isClearChocolateGame) add("obstacle_monster_01", level.SnowmanCount());
  if (level.isPenguinGame) add("butterfly", level.numberOfPenguin);
  if (level.isPackageGame) {
    add("mission_pack", level.PackageCount());
    g.title = "Put the cookies in the Basket!";
  }
  if (level.isTreasureGame) {
    if (level.icePop > 0) add("collect_01_re", level.icePop, 0.8f);
    if (level.icecreamCone > 0) add("collect_02_re", level.icecreamCone, 0.8f);
    g.title = "Dip marshmallow in chocolate!";
  }
  // The picture follows the blocker's index, not its place in the row: counts 0, 3, 2 give
  // blocker_1 and blocker_2.
  if (level.isClearBlockerGame)
    for (size_t i = 0; i < level.blockers.size(); ++i)
      if (level.blockers[i] > 0) add("blocker_" + std::to_string(i), level.blockers[i], 0.8f);
  if (level.isCageGame) add("wire_cage", level.CageCount());
  if (level.isDoughnutGame) add("blocker_0", level.DoughnutCount());
  if (level.isGetTimeBombGame) add("timebomb_mission", level.TimeBombCount());
  if (level.isGetTypesGame)
    for (size_t c = 0; c < level.numToGet.size(); ++c)
      if (At(level.numToGet, c) > 0) {
        // A colour without a picture of its own (bad level data) shows the coin cookie rather than nothing.
        std::string name = GetBlockName(static_cast<int>(c));
        add(name.empty() ? "block_coin" : name, level.numToGet[c]);
      }
  if (level.isBonusGame) {
    g.slots.push_back({"coins", 1.f, 0, false});
    g.title = "Collect coins!";
    g.bonus = true;
  }
  return g;
}

std::vector<Place> Layout(int n, const float (&table)[4][4], float rowPitch) {
  std::vector<Place> places;
  if (n <= 0) return places;
  if (n <= 4) {
    for (int j = 0; j < n; ++j) places.push_back({table[n - 1][j], 0.f, 1.f});
    return places;
  }
  // Rounds up, so 5 to 8 slots make two rows and 9 make three.
  int rows = (n + 3) / 4;
  float shrink = 1.f / static_cast<float>(rows);
  for (int k = 0; k < n; ++k) {
    int row = k / 4;
    // The last row uses the table line for its own length. With 6 slots, row 0 takes the line for
    // four and row 1 the line for two, at half scale and y = +0.25 and -0.25 of rowPitch.
    int inRow = std::min(4, n - row * 4);
    float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * rowPitch * shrink;
    places.push_back({table[inRow - 1][k % 4] * shrink, y, shrink});
  }
  return places;
}

}  // namespace GoalSlots
