#pragma once
// The goals of a level as every widget that shows goals draws them: the goal bar of the play overlay
// and the goal rows of the ribbon, ready, continue, fail and clear popups. One table gives each goal
// kind (and sub-goal) its icon; one layout places any number of icons.
//
// More than four goals: the goal bar can be given more icons than the four a row holds (rows that add one
// icon per colour, blocker or treasure kind come late in the goal table and are tested only once). Every
// goal is needed to win, so none is hidden: up to four icons stand in one row at the widget's own pitch,
// more are set in two (or more) rows of at most four, shrunk so the rows take the height of one.
#include <string>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "runtime/Math.h"

namespace GoalTable {

// Icons one row holds; a fifth goal starts a second row.
inline constexpr int kIconsPerRow = 4;

// The name of a goal's icon sprite (atlas "hud"), "" for a kind that never gets an icon (TIMER, MOVE,
// ICE, SPECIAL_JEWEL, YETI, FAIRY, BOSS, COUNT). Colour goals are "block_" with the colour's name
// (0 red, 1 yellow, 2 green, 3 blue, 4 orange, 5 coin; from 6 on the number index + 1), blockers
// "blocker_" with their index, treasures "collect_01_re" (ice pop) and "collect_02_re" (cone).
std::string SpriteName(GAME_MODE mode, int index);
// The goal kind's name as the level data and the logs write it ("SNOW", "JEWEL", ...).
const char* ModeName(GAME_MODE mode);

// Where icon k of n stands, relative to the row's centre, and the scale it is drawn at.
struct Slot {
  rt::Vector3 position;
  float scale = 1.f;
};
// n icons centred on (0, y): in one row (icon k at pitch × k − pitch × (n − 1) / 2) when n is at most four,
// else in ceil(n / 4) rows of equal length (the last may be shorter) stacked downwards from y, each icon and
// the pitch shrunk by the number of rows. n below 1 gives no slot.
std::vector<Slot> Layout(int n, float pitch, float y = 0.f, float z = 0.f);

}  // namespace GoalTable
