#pragma once
// Measured play: a level is checked (the level checker, its information across cells, and a set-up that
// settles on a few seeds with every cell filled and nothing logged as an error), played by the engine
// tests' greedy level player on the measured seeds, and given the budget of moves at which its win rate
// falls in its band; the star scores follow from the scores of those plays.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Recipe.h"
#include "leveldata/LevelTree.h"

class GameManager;

namespace levelgen {

// The seeds of every measurement; the content tests play the shipped levels on the same five.
inline constexpr std::array<int, 5> kSeeds = {1, 7, 42, 3, 5};
// The budget a level is measured with: a level the greedy player cannot clear in so many moves is refused.
inline constexpr int kMeasureMoves = 60;
// The fewest moves a level may ask: a level cleared in fewer is too short to be a level. A harder band asks
// for more (its difficulty is a tight budget on a goal that takes a while, not a goal met in a few moves).
inline constexpr int kFewestMoves = 6;
inline int FewestMoves(const Band& band) { return kFewestMoves + 2 * std::min(band.rank, 3); }

struct Measurement {
  int budget = 0;              // the chosen allowedMoves
  std::array<int, 5> needed{};  // moves to clear per seed (−1: not cleared within kMeasureMoves)
  int wins = 0;                // wins of the greedy player at the budget (the level player's own plays)
  int movesUsed = 0;           // moves of the won plays, summed
  std::array<int, 3> stars{};  // star scores from the won plays
  int rate() const { return wins * 100 / static_cast<int>(kSeeds.size()); }
};

class Measurer {
 public:
  // The runtime and a level controller, headless, with the resources of the build.
  explicit Measurer(const std::string& resources);
  ~Measurer();

  // What keeps the level from shipping, or empty: checker problems, information across cells, a set-up
  // that does not settle.
  std::string Check(const Data::Level& level);
  // Moves the greedy player needs to clear the level on each seed (−1 when it does not within the cap).
  std::array<int, 5> MovesToClear(const Data::Level& level);
  // Chooses and verifies the budget for the band; false with why when no budget brings the level into it.
  // With `nearest` a budget whose rate falls outside the band is taken when none falls inside (a level
  // that exists already), as close to the band as the measurement allows.
  // tooShort (when given) tells a level cleared in fewer moves than the band asks from other refusals.
  bool Tune(Data::Level& level, const Band& band, bool nearest, Measurement& out, std::string& why, bool* tooShort = nullptr);

 private:
  GameManager* gm_ = nullptr;
};

}  // namespace levelgen
