#pragma once

// What the puzzle benchmarks share: the thread's CPU clock and a plain level to lay out.

#include <time.h>

#include <memory>
#include <string>

#include "leveldata/LevelTree.h"

namespace bench {

// The calling thread's CPU time: a frame's own work, whatever else the machine runs meanwhile.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// 81 ordinary cells of normal pieces in five colours, 20 moves, a collect goal of 10 + 10.
inline std::unique_ptr<Data::Level> PlainLevel(std::string key) {
  auto level = std::make_unique<Data::Level>();
  level->key = std::move(key);
  for (auto* cells : {&level->panels, &level->pieces, &level->colors, &level->pieceStrengths, &level->fallBackTime})
    cells->assign(81, 0);
  level->strengths.assign(81, 1);
  for (auto* cells : {&level->shaded, &level->blockerH, &level->blockerV}) cells->assign(81, -1);
  level->panelInfos.assign(81, "");
  level->isMaxMovesGame = true;
  level->allowedMoves = 20;
  level->scoreToReach = {1000, 2000, 3000};
  level->isGetTypesGame = true;
  level->numToGet = {10, 10, 0, 0, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  return level;
}

}  // namespace bench
