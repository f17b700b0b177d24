// One turn of the time-bomb and snowman phases on a board with 20 time bombs and 20 caramels (the
// other 41 cells normal pieces on ordinary cells): the move that counts every bomb down (their views
// rewrite their numbers), the time-bomb phase's look for a run-out bomb, and the snowman phase, either
// skipped because a caramel was hit this turn or gathering the cells the caramels may spread to and
// starting one spread. CPU time per turn; the spread is undone outside the timing so every turn sees
// the same board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "engine/phases/Phases.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/NormalPiece.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBombs = 20;
constexpr int kCaramels = 20;
// Far from running out over any number of turns the benchmark makes.
constexpr int kCountdown = 1 << 29;

struct LayersBoard {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = std::make_unique<Data::Level>();
  std::vector<Board*> home;  // the caramels of the board as laid

  LayersBoard() {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    QVCommon::QVTool::SetSeed(11);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    level->scoreToReach = {1000, 2000, 3000};
    level->defaultFallBackTime = kCountdown;
    gm->SetCurrentLevel(level.get());
    gm->SetState(QKV_GAMESTATE::PLAY);
    // Caramels on every fourth cell from the first, bombs on every fourth from the second.
    int bombs = 0, caramels = 0;
    for (Board* b : gm->Boards()) {
      const int i = b->X() + 9 * b->Y();
      if (i % 4 == 0 && caramels < kCaramels) {
        b->ResetPanel(gm->GetPanelType<SnowmanPanel>(), 0, {});
        home.push_back(b);
        ++caramels;
        continue;
      }
      b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
      if (i % 4 == 1 && bombs < kBombs) {
        b->ResetPiece(gm->GetPieceType<TimeBombPiece>(), i % 5, -1);
        ++bombs;
      } else {
        Plain(b);
      }
    }
    rt::Application::StepFrames(2, kFrame);
  }
  ~LayersBoard() { rt::ResetAll(); }
  void Plain(Board* b) { b->ResetPiece(gm->GetPieceType<NormalPiece>(), (b->X() + 2 * b->Y()) % 4, -1); }
  // The move, the time-bomb phase and the snowman phase.
  GamePump* Turn() {
    QKVRelay::FireOnPlayerMove();
    gm->timebombPump->Next();
    return gm->snowmanPump->Next();
  }
  // Lets the spread land, then turns the grown caramel back into a plain cell.
  void UndoSpread() {
    rt::Application::StepFrames(30, kFrame);
    for (Board* b : gm->GetBoards(Data::PanelCode::SnowmanPanel)) {
      if (std::find(home.begin(), home.end(), b) != home.end()) continue;
      b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
      Plain(b);
    }
    gm->snowmanPump->ResetPump();
    rt::Application::StepFrames(2, kFrame);
  }
};

void BM_TimeBombAndSnowmanTurn(benchmark::State& state) {
  const bool spreads = state.range(0) == 1;
  LayersBoard board;
  for (auto _ : state) {
    if (!spreads) SnowmanPanel::DestroyedCount = 1;
    benchmark::DoNotOptimize(board.Turn());
    if (spreads) {
      state.PauseTiming();
      board.UndoSpread();
      state.ResumeTiming();
    }
  }
  state.SetLabel(spreads ? "one caramel spreads" : "a caramel was hit: no spread");
}
BENCHMARK(BM_TimeBombAndSnowmanTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
