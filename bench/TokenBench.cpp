// Bonus time's heaviest moment: tokens on many cells of a full board fire in the same frame (the
// moves left become tokens, then all of them go off at once). A plain level is set up and played to a
// stable board; `range(0)` tokens (5, 15, 25, 45) are placed on distinct cells and fired together, and
// every frame from the firing until the board is stable again is timed on the thread's CPU clock, the
// engine alone (Application::Step). "worst ms" is the heaviest frame of the run, "mean ms" the
// average frame of the firing. Goal: 45 tokens at once under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/util/QVTool.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool Settled(GameManager* gm) { return gm->IsStable() && gm->IsAllBoardStable() && !gm->IsRemainLineBreaker(); }

// Steps until the board settles (or a cap): the frame count.
int Settle(GameManager* gm, double* worst = nullptr, double* total = nullptr) {
  int frames = 0;
  do {
    const double t0 = bench::ThreadCpuSeconds();
    rt::Application::Step(kFrame);
    const double s = bench::ThreadCpuSeconds() - t0;
    if (worst) *worst = std::max(*worst, s);
    if (total) *total += s;
    ++frames;
  } while (frames < 20 * 60 && (frames < 30 || !Settled(gm)));
  return frames;
}

void BM_TokensFiringAtOnce(benchmark::State& state) {
  const int tokens = static_cast<int>(state.range(0));
  rt::Log::SetStderr(false);
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  QVCommon::QVTool::SetSeed(3);
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard();
  auto level = bench::PlainLevel("tokens");
  level->allowedMoves = 999;
  level->numToGet = {9999, 9999, 0, 0, 0, 0};  // never won: the board keeps playing
  gm->Reset(level.get(), false);
  gm->StartGame();
  Settle(gm);
  auto fire = [&](double* worst, double* total) {
    std::vector<Board*> cells;
    for (Board* b : gm->Boards())
      if (b->IsFilled() && !b->HasLineBreaker()) cells.push_back(b);
    for (int i = 0; i < tokens && !cells.empty(); ++i) {
      const size_t k = static_cast<size_t>(QVCommon::QVTool::Rand(0, static_cast<int>(cells.size())));
      gm->PlaceToken(cells[k], static_cast<LineBreaker::TYPE>(QVCommon::QVTool::Rand(0, 4) + 1));
      cells.erase(cells.begin() + static_cast<long>(k));
    }
    Settle(gm);  // the tokens land on their cells
    gm->DestroyLineBreaker();
    return Settle(gm, worst, total);
  };
  for (int warm = 0; warm < 2; ++warm) fire(nullptr, nullptr);
  double worst = 0, total = 0;
  long frames = 0;
  for (auto _ : state) {
    double w = 0;
    frames += fire(&w, &total);
    worst = std::max(worst, w);
    state.SetIterationTime(w);
  }
  state.counters["worst ms"] = worst * 1e3;
  state.counters["mean ms"] = frames ? total * 1e3 / static_cast<double>(frames) : 0;
  state.counters["frames/firing"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.SetLabel("iteration time: the firing's worst frame, thread CPU");
  rt::ResetAll();
}
BENCHMARK(BM_TokensFiringAtOnce)->Arg(5)->Arg(15)->Arg(25)->Arg(45)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
