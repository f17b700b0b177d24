// The conveyor phase on a board whose 81 cells are all belts (nine open belts, one per row, left to
// right): the CPU time of the phase step that moves every piece one cell (nine pieces leave, nine
// copies come in, 81 slides and belt scrolls start), measured alone on the thread's own CPU clock (a
// loaded machine stretches the wall time, shown beside it); and the frames of the movement that follows
// until the visit ends (average and worst frame). Allocations come from the program's counting operator
// new (TweenBench.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include <time.h>

#include "BenchSupport.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/phases/ConveyorPump.h"
#include "engine/phases/Phases.h"
#include "framework/util/QVTool.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelTree.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Data::Level> BeltLevel() {
  auto level = bench::PlainLevel("bench.belts");
  level->panels.assign(81, static_cast<int>(Data::PanelCode::ConveyorPanel));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const char* type = x == 0 ? "BEGIN" : x == 8 ? "END" : "MIDDLE";
      level->panelInfos[static_cast<size_t>(Data::ArrayIndex(x, y))] =
          std::string("{\"Type\":\"") + type + "\",\"In\":\"LEFT\",\"Out\":\"RIGHT\",\"ImageType\":\"DEFAULT\"}";
    }
  return level;
}

void BM_ConveyorStep81Belts(benchmark::State& state) {
  rt::ResetAll();
  rt::Log::SetStderr(false);
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard();
  auto level = BeltLevel();
  QVCommon::QVTool::SetSeed(3);
  gm->Reset(level.get(), false);
  gm->SetState(QKV_GAMESTATE::PAUSE);
  ConveyorPump* pump = gm->conveyorPump;
  using Clock = std::chrono::steady_clock;
  // Plays one visit's movement out; the CPU time of its frames.
  double frameUs = 0, worstUs = 0;
  long long frames = 0;
  auto finish = [&](bool measure) {
    for (int n = 0; n < 120 && pump->Next() == pump; ++n) {
      const double t0 = bench::ThreadCpuSeconds();
      rt::Application::Step(kFrame);
      const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
      if (!measure) continue;
      frameUs += us;
      worstUs = std::max(worstUs, us);
      ++frames;
    }
  };
  // Warm: the pool holds the views that come in and go out, the tweens and routines their slots.
  for (int warm = 0; warm < 5; ++warm) {
    pump->Next();
    finish(false);
  }
  long long allocations = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    const auto t0 = Clock::now();
    const double cpu0 = bench::ThreadCpuSeconds();
    GamePump* next = pump->Next();
    const double cpu1 = bench::ThreadCpuSeconds();
    const auto t1 = Clock::now();
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(next);
    state.SetIterationTime(cpu1 - cpu0);
    wallSeconds += std::chrono::duration<double>(t1 - t0).count();
    finish(true);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["belts"] = static_cast<double>(pump->conveyors.size());
  state.counters["wall us/step"] = wallSeconds * 1e6 / steps;
  state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
  state.counters["frames/visit"] = static_cast<double>(frames) / steps;
  state.counters["us/frame"] = frameUs / static_cast<double>(std::max(1LL, frames));
  state.counters["worst us/frame"] = worstUs;
  rt::ResetAll();
  rt::Log::SetStderr(true);
}
BENCHMARK(BM_ConveyorStep81Belts)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
