/*
 * Builds the goal list from the level's flags and the controller's counts, one block per goal
 * kind, in the order the icons appear. Goals with a fixed target take the asked number from the
 * level and subtract what has been collected; board goals use the current board count for both
 * numbers. Moving a block changes the bar order and also which goals are dropped once the bar is
 * full.
 */
#include "pieces/LevelGoals.h"

#include <cstddef>

#include "engine/GameManager.h"
#include "leveldata/LevelTree.h"

namespace LevelGoals {
std::vector<MissionGoal> Of(const GameManager* gm) {
  std::vector<MissionGoal> goals;
  Of(gm, goals);
  return goals;
}

// Clearing comes first, so a missing controller or level leaves an empty list rather than the
// previous goals. A vector keeps its capacity when cleared, which spares repeated callers an
// allocation.
void Of(const GameManager* gm, std::vector<MissionGoal>& goals) {
  goals.clear();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level) return;
  // Each row is tested once against the bar's size before any of its icons is added.
  auto row = [&goals](bool condition) { return condition && static_cast<int>(goals.size()) < kMaxMissionCount; };
  auto add = [&goals](GAME_MODE mode, int index, int asked, int left) { goals.push_back({mode, index, asked, left}); };
  auto board = [&add](GAME_MODE mode, int onBoard) { add(mode, 0, onBoard, onBoard); };

  if (row(level->isSnowGame)) board(GAME_MODE::SNOW, gm->SnowCount());
  if (row(level->isCupcakeGame))
    add(GAME_MODE::CUPCAKE, 0, level->numberOfCupcake, level->numberOfCupcake - gm->CupcakeMatchCount);
  if (row(level->isCandyJarGame)) board(GAME_MODE::CANDYJAR, gm->CandyJarCount());
  if (row(!level->puzzleInfos.empty())) board(GAME_MODE::PUZZLE, gm->PuzzleCount());
  if (row(level->isClearChocolateGame)) board(GAME_MODE::SNOWMAN, gm->SnowmanCount());
  if (row(level->isPenguinGame))
    add(GAME_MODE::PENGUIN, 0, level->numberOfPenguin, level->numberOfPenguin - gm->PenguinMatchCount);
  if (row(level->isPackageGame)) board(GAME_MODE::PACKAGE, gm->PackageCount());
  // One test covers both treasure icons: with three icons already present, both may still be
  // added, giving five. Index 0 is the ice pop and 1 the cone.
  if (row(level->isTreasureGame)) {
    if (level->icePop > 0) add(GAME_MODE::INGREDIENT, 0, level->icePop, level->icePop - gm->IcePopCollectCount);
    if (level->icecreamCone > 0)
      add(GAME_MODE::INGREDIENT, 1, level->icecreamCone, level->icecreamCone - gm->IcecreamConeCollectCount);
  }
  if (row(level->isClearBlockerGame))
    for (size_t i = 0; i < level->blockers.size() && i < gm->BlockerCounts.size(); ++i)
      if (level->blockers[i] >= 1)
        add(GAME_MODE::BLOCKER, static_cast<int>(i), level->blockers[i], level->blockers[i] - gm->BlockerCounts[i]);
  if (row(level->isCageGame)) board(GAME_MODE::CAGE, gm->CageCount());
  if (row(level->isDoughnutGame)) board(GAME_MODE::DOUGHNUT, gm->DoughnutCount());
  if (row(level->isGetTimeBombGame)) board(GAME_MODE::GETTIMEBOMB, gm->TimeBombCount());
  if (row(level->isGetTypesGame))
    for (size_t i = 0; i < level->numToGet.size() && i < gm->JewelMatchCounts.size(); ++i)
      if (level->numToGet[i] >= 1)
        add(GAME_MODE::JEWEL, static_cast<int>(i), level->numToGet[i],
            level->numToGet[i] - gm->JewelMatchCounts[i]);
  if (row(level->isBonusGame)) add(GAME_MODE::BONUS, 0, gm->CoinCount(), gm->CoinCount());
}

}  // namespace LevelGoals
