// Bonus time's heaviest moment: the moves left become tokens, one after the other, and then all of
// them fire in the same frame. A plain level is played by the greedy level player at 60 frames a
// second until it is won; when bonus time starts, the moves left are set to `range(0)` (5, 15, 25, 45),
// so that many tokens are placed and fire at once. Every frame of bonus time is timed on the thread's
// CPU clock, the engine alone (Application::Step): "worst ms" is the heaviest frame of the runs (the
// iteration time is each run's), "mean ms" the average bonus-time frame. Goal: 45 tokens at once
// under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "../tests/engine/LevelPlayer.h"
#include "BenchSupport.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

void BM_TokensFiringAtOnce(benchmark::State& state) {
  const int tokens = static_cast<int>(state.range(0));
  rt::Log::SetStderr(false);
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard();
  auto level = bench::PlainLevel("tokens");
  level->allowedMoves = 200;
  level->numToGet = {3, 3, 0, 0, 0, 0};
  puzzletest::LevelPlayer player(gm, 1.0 / 60.0);
  bool bonus = false;
  double frameStart = 0, worst = 0, runWorst = 0, total = 0;
  long frames = 0;
  const int bonusId = QKVRelay::OnStartBonus.Add([&] {
    gm->SetMoves(gm->AllowedMoves() - tokens);
    bonus = true;
  });
  player.beforeFrame = [&] { frameStart = bench::ThreadCpuSeconds(); };
  player.afterFrame = [&] {
    if (!bonus) return;
    const double s = bench::ThreadCpuSeconds() - frameStart;
    runWorst = std::max(runWorst, s);
    total += s;
    ++frames;
  };
  player.Play(level.get(), 1);  // warm: the pools fill
  worst = total = 0;
  frames = 0;
  int seed = 1, won = 0;
  for (auto _ : state) {
    bonus = false;
    runWorst = 0;
    const auto r = player.Play(level.get(), ++seed);
    won += r.won ? 1 : 0;
    worst = std::max(worst, runWorst);
    state.SetIterationTime(runWorst);
  }
  QKVRelay::OnStartBonus.Remove(bonusId);
  const double runs = static_cast<double>(state.iterations());
  state.counters["worst ms"] = worst * 1e3;
  state.counters["mean ms"] = frames ? total * 1e3 / static_cast<double>(frames) : 0;
  state.counters["bonus frames/run"] = static_cast<double>(frames) / runs;
  state.counters["won"] = won;
  state.SetLabel("iteration time: the run's worst bonus-time frame, thread CPU");
  rt::ResetAll();
}
BENCHMARK(BM_TokensFiringAtOnce)->Arg(5)->Arg(15)->Arg(25)->Arg(45)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
