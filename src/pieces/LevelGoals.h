#pragma once
// The goals of the running level as the goal bar lays them out: one entry per icon, in bar order, with
// the number the goal asks for and the number left. The play overlay's goal bar publishes its own icons;
// without an overlay the engine reads this list, built from the level and the controller's counts.
#include <vector>

#include "engine/IPlayOverlay.h"

class GameManager;

namespace LevelGoals {

// A goal kind is added only while the bar holds fewer icons than this (rows that add one icon per
// colour or blocker may take the bar beyond it).
inline constexpr int kMaxMissionCount = 4;

// None without a controller or a level. Goals counted on the board (snow, jars, pictures, caramel,
// packages, cages, doughnuts, time bombs) ask for what the board holds now.
std::vector<MissionGoal> Of(const GameManager* gm);
// The same into `out` (cleared first), for callers that keep the storage.
void Of(const GameManager* gm, std::vector<MissionGoal>& out);

}  // namespace LevelGoals
