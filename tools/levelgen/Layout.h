#pragma once
// The layout of one generated level: its board shape, goal and the kinds laid beside the goal, drawn from the
// recipe with the recipe's seed, the level's position and the attempt number (a layout that the checker or
// the level player refuses is drawn again with the next attempt). The budget is left to the measurement.
#include <memory>
#include <string>
#include <vector>

#include "Recipe.h"
#include "leveldata/LevelTree.h"

namespace levelgen {

struct LevelPlan {
  std::vector<Goal> goals;
  double scale = 1.0;
  std::string shape;
  std::vector<Kind> kinds;  // laid beside the goals
  std::string Text() const;  // "snow+collect x1.5 on diamond with FrostPanel, RocketBombPiece"
};

// The stage (1-based global number) of a position of the recipe's theme.
int StageOf(const Recipe& recipe, int position);

// A level for the position; null with why when the recipe asks what no board of it can hold. `scale` grows
// what its goals ask (more pieces to collect, more blockers, more layers): a layout the player clears in
// too few moves is laid again the same way with a greater scale.
std::unique_ptr<Data::Level> LayLevel(const Recipe& recipe, int position, int attempt, LevelPlan& plan, std::string& why,
                                      double scale = 1.0);

}  // namespace levelgen
