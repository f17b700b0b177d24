#pragma once
// The goals of a level as the mission ribbon and the ready popup list them before play: one slot per goal
// shown, in the fixed order of the goal rows below, each with its picture, the picture's scale and the
// number the level asks for (read from the level definition, not from a running board). Some rows also
// set the ribbon's sentence (the last one to set it wins).
#include <string>
#include <vector>

namespace Data {
class Level;
}

namespace GoalSlots {

inline constexpr const char* kDefaultTitle = "Collect the cookies!";

struct Slot {
  std::string sprite;
  float scale = 1.f;
  int count = 0;
  // The bonus level's coins show no number.
  bool hasCount = true;
};

struct Goals {
  std::vector<Slot> slots;
  std::string title = kDefaultTitle;
  bool bonus = false;
};

Goals Of(const Data::Level& level);

// The picture of a colour goal: 0 "block_red", 1 "block_yellow", 2 "block_green", 3 "block_blue",
// 4 "block_orange", 5 "block_coin"; "" for any other index.
std::string GetBlockName(int index);

// Where the slots stand: slot j of n at x = table[n − 1][j] for up to four slots (the two popups give
// their own tables). A level whose goals fill more slots sets them in rows of four, centred one above
// the other and shrunk by the number of rows, so every goal needed to win is still shown; no slot for 0.
struct Place {
  float x = 0.f, y = 0.f, scale = 1.f;
};
std::vector<Place> Layout(int n, const float (&table)[4][4], float rowPitch);

}  // namespace GoalSlots
