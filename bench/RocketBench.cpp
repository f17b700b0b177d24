// Choosing a rocket volley's three targets on a full board with every goal open: the goal list is
// read, every goal's cells gathered without duplicates, the normal-piece list built, and three targets
// drawn with their neighbours taken out. The lists start empty each time, as at the first volley of a
// cascade. Arg 0: an overlay that shows every goal kind (20 icons, the six colours among them); arg 1:
// the inert overlay's goal bar built from a level that sets every goal (at most four kinds).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/IPlayOverlay.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/NormalPiece.h"
#include "pieces/rockets/RocketBomb.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Every goal kind that has target cells, each asking for some.
struct EveryGoal : IPlayOverlay {
  std::vector<MissionGoal> goals;
  EveryGoal() {
    for (GAME_MODE m : {GAME_MODE::SNOW, GAME_MODE::CUPCAKE, GAME_MODE::CANDYJAR, GAME_MODE::PUZZLE,
                        GAME_MODE::SNOWMAN, GAME_MODE::PENGUIN, GAME_MODE::PACKAGE, GAME_MODE::CAGE,
                        GAME_MODE::DOUGHNUT, GAME_MODE::GETTIMEBOMB, GAME_MODE::BONUS})
      goals.push_back({m, 0, 5, 5});
    for (int i = 0; i < 2; ++i) {
      goals.push_back({GAME_MODE::INGREDIENT, i, 5, 5});
      goals.push_back({GAME_MODE::BLOCKER, i, 5, 5});
    }
    for (int c = 0; c < 6; ++c) goals.push_back({GAME_MODE::JEWEL, c, 20, 20});
  }
  void CurrentMissions(std::vector<MissionGoal>& out) const override { out = goals; }
};

struct RocketBoard {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = std::make_unique<Data::Level>();
  EveryGoal everyGoal;

  explicit RocketBoard(bool inert) {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    QVCommon::QVTool::SetSeed(5);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    level->scoreToReach = {1000, 2000, 3000};
    level->isSnowGame = level->isCageGame = level->isGetTimeBombGame = level->isGetTypesGame = true;
    level->isCupcakeGame = level->isPackageGame = level->isDoughnutGame = level->isBonusGame = true;
    level->numToGet = {20, 20, 20, 20, 20, 20};
    gm->SetCurrentLevel(level.get());
    gm->playOverlayHandler = inert ? nullptr : &everyGoal;
    // Snow on every seventh cell, a time bomb on every eleventh, the rest normal pieces of five colours.
    for (Board* b : gm->Boards()) {
      const int i = b->X() + 9 * b->Y();
      if (i % 7 == 3) {
        b->ResetPanel(gm->GetPanelType<SnowPanel>(), 0, {});
        continue;
      }
      b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
      if (i % 11 == 5)
        b->ResetPiece(gm->GetPieceType<TimeBombPiece>(), i % 5, -1);
      else
        b->ResetPiece(gm->GetPieceType<NormalPiece>(), (b->X() + 2 * b->Y()) % 5, -1);
    }
    rt::Application::StepFrames(2, kFrame);
  }
  ~RocketBoard() {
    gm->playOverlayHandler = nullptr;
    rt::ResetAll();
  }
};

void BM_RocketVolleyTargets(benchmark::State& state) {
  const bool inert = state.range(0) == 1;
  RocketBoard board(inert);
  for (auto _ : state) {
    RocketBomb::ClearCandidates();
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(RocketBomb::GetDestroyTarget());
  }
  state.SetLabel(inert ? "the inert overlay's goal bar" : "an overlay showing every goal kind");
}
BENCHMARK(BM_RocketVolleyTargets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
