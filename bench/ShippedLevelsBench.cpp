// The headless play of every shipped level of the master set by the greedy level player, from set-up to
// the end of the level (bonus time included): the CPU time per level, over each theme and over all of them,
// with the slowest level and the frames a level takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../tests/engine/LevelPlayer.h"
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

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
  puzzletest::LevelPlayer player(gm);
  int won = 0;
  long frames = 0;
  double slowest = 0;
  for (auto _ : state) {
    won = 0;
    frames = 0;
    const double start = CpuSeconds();
    for (const Data::Level* level : levels) {
      const double t0 = CpuSeconds();
      const auto r = player.Play(level, 1);
      slowest = std::max(slowest, CpuSeconds() - t0);
      won += r.won ? 1 : 0;
      frames += r.frames;
    }
    state.SetIterationTime((CpuSeconds() - start) / static_cast<double>(levels.size()));
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["won"] = won;
  state.counters["frames/level"] = static_cast<double>(frames) / static_cast<double>(levels.size());
  state.counters["slowest ms"] = slowest * 1e3;
  state.SetLabel(state.range(0) < 0 ? "all themes, CPU time per level" : "one theme, CPU time per level");
  rt::ResetAll();
}
BENCHMARK(BM_PlayShippedLevels)->Arg(0)->Arg(1)->Arg(-1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
