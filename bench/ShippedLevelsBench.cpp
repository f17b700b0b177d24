// The headless play of every shipped level of the master set by the greedy level player at 60 frames a
// second, from set-up to the end of the level (bonus time included): the thread's CPU time per level,
// over each theme and over all of them, with the slowest level and the frames a level takes; and the
// engine's worst frame ("worst frame ms": Application::Step alone, the player's hint search and input
// outside it) with the level it was in ("worst level", its index in the set), from the last of the two
// rounds, when the pools are warm. Goal: the worst frame under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../tests/engine/LevelPlayer.h"
#include "BenchSupport.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelTree.h"
#include "leveldata/MemoryFileSystem.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

using bench::ThreadCpuSeconds;
constexpr double kFrame = 1.0 / 60.0;

// range(0): the theme's index, or −1 for every level of the set.
void BM_PlayShippedLevels(benchmark::State& state) {
  rt::Log::SetStderr(false);
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  std::ifstream in(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(DataSetLoader::MASTER_NAME), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = Data::DataBuilder::DeserializeRoot(bytes);
  if (!decoded) {
    state.SkipWithError("the master set did not load");
    return;
  }
  std::unique_ptr<Data::Root> root = std::move(decoded).value();
  root->Initialize();
  std::vector<const Data::Level*> levels;
  for (const auto& theme : root->themes)
    if (state.range(0) < 0 || theme->Index() == state.range(0))
      for (const auto& level : theme->levels) levels.push_back(level.get());
  if (levels.empty()) {
    state.SkipWithError("the set has no such theme");
    return;
  }
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard();
  puzzletest::LevelPlayer player(gm, kFrame);
  double frameStart = 0, worstFrame = 0;
  size_t current = 0, worstLevel = 0;
  player.beforeFrame = [&] { frameStart = ThreadCpuSeconds(); };
  player.afterFrame = [&] {
    const double s = ThreadCpuSeconds() - frameStart;
    if (s > worstFrame) {
      worstFrame = s;
      worstLevel = current;
    }
  };
  int won = 0;
  long frames = 0;
  double slowest = 0;
  for (auto _ : state) {
    // The last round's: the first meets the board's views and pools still being made.
    worstFrame = 0;
    won = 0;
    frames = 0;
    const double start = ThreadCpuSeconds();
    for (current = 0; current < levels.size(); ++current) {
      const double t0 = ThreadCpuSeconds();
      const auto r = player.Play(levels[current], 1);
      slowest = std::max(slowest, ThreadCpuSeconds() - t0);
      won += r.won ? 1 : 0;
      frames += r.frames;
    }
    state.SetIterationTime((ThreadCpuSeconds() - start) / static_cast<double>(levels.size()));
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["won"] = won;
  state.counters["frames/level"] = static_cast<double>(frames) / static_cast<double>(levels.size());
  state.counters["slowest ms"] = slowest * 1e3;
  state.counters["worst frame ms"] = worstFrame * 1e3;
  state.counters["worst level"] = static_cast<double>(levels[worstLevel]->GlobalIndex());
  state.SetLabel(state.range(0) < 0 ? "all themes, CPU time per level" : "one theme, CPU time per level");
  rt::ResetAll();
}
BENCHMARK(BM_PlayShippedLevels)->Arg(0)->Arg(1)->Arg(-1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
