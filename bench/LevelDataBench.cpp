// Level data at start-up and on a win: decoding and linking a large tree, and storing one level record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BenchSupport.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/Kinds.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/MemoryFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "leveldata/LevelTree.h"
#include "leveldata/WireCheck.h"
#include "leveldata/Data.pb.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"

namespace {

// 25 themes of 40 levels with every per-cell array filled and a realistic mix of values.
std::string GeneratedTree() {
  Data::Root root;
  root.gameData = std::make_unique<Data::GameData>();
  root.gameData->key = "gameData";
  root.maxLevel = 1000;
  for (int t = 0; t < 25; ++t) {
    auto theme = std::make_unique<Data::Theme>();
    theme->key = "themes." + std::to_string(t);
    theme->id = theme->name = "theme_" + std::to_string(t);
    for (int l = 0; l < 40; ++l) {
      auto level = std::make_unique<Data::Level>();
      level->key = theme->key + ".levels." + std::to_string(l);
      for (int i = 0; i < Data::kCellCount; ++i) {
        bool edge = (i % 9 == 0 || i % 9 == 8) && (i + l) % 3 == 0;
        level->panels.push_back(edge ? 1 : (i + l) % 11 == 0 ? 4 : 0);
        level->strengths.push_back(1 + (i + t) % 3);
        level->shaded.push_back((i + l) % 7 == 0 ? 0 : -1);
        level->pieces.push_back((i * 7 + l) % 29 == 0 ? 19 : 0);
        level->pieceStrengths.push_back((i * 7 + l) % 29 == 0 ? 3 : 0);
        level->colors.push_back((i + t + l) % 13 == 0 ? 1 + i % 5 : 0);
        level->fallBackTime.push_back(0);
        level->blockerH.push_back(-1);
        level->blockerV.push_back(-1);
        level->panelInfos.push_back("");
      }
      level->isMaxMovesGame = true;
      level->allowedMoves = 20 + l % 10;
      level->scoreToReach = {2000, 5000, 9000};
      level->isGetTypesGame = true;
      level->numToGet = {12, 12, 0, 12, 0, 0};
      level->normalProbability = {100, 100, 100, 100, 100, 0};
      level->enableEasy = true;
      level->activateEasy = 3;
      level->easyProbability = {100, 100, 100, 100, 0, 0};
      level->defaultSpawnColumn = {0, 1, 2, 3, 4, 5, 6, 7, 8};
      theme->levels.push_back(std::move(level));
    }
    for (int e = 0; e < 2; ++e) {
      auto episode = std::make_unique<Data::Episode>();
      episode->key = theme->key + ".episodes." + std::to_string(e);
      episode->Index = e;
      episode->count = "20";
      theme->episodes.push_back(std::move(episode));
    }
    root.themes.push_back(std::move(theme));
  }
  return Data::DataBuilder::Serialize(root);
}

void BM_DecodeAndInitialise1000Levels(benchmark::State& state) {
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  const std::string bytes = GeneratedTree();
  for (auto _ : state) {
    auto root = std::move(Data::DataBuilder::DeserializeRoot(bytes)).value();
    Data::LevelChecker::CheckAndRepair(*root);
    root->Initialize();
    benchmark::DoNotOptimize(root->TotalLevelCount());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeAndInitialise1000Levels)->Unit(benchmark::kMillisecond);

// The shipped resource of 1,120 levels as the game loads it at start: the walk over all its bytes, then
// the tree read with each theme's levels left encoded (which includes that walk); thread CPU time.
std::string ShippedMaster() {
  std::ifstream in(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName("MASTER"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_WireCheckShippedLevels(benchmark::State& state) {
  const std::string bytes = ShippedMaster();
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuSeconds();
    auto checked = Data::CheckWire(bytes, Data::Wire::Root::descriptor());
    state.SetIterationTime(bench::ThreadCpuSeconds() - t0);
    if (!checked) state.SkipWithError("the shipped resource was refused");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WireCheckShippedLevels)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadShippedLevelsDeferred(benchmark::State& state) {
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  const auto bytes = std::make_shared<const std::string>(ShippedMaster());
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuSeconds();
    auto root = Root::DecodeResourceDeferred("MASTER", bytes);
    state.SetIterationTime(bench::ThreadCpuSeconds() - t0);
    if (!root) state.SkipWithError("the shipped resource was refused");
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(BM_LoadShippedLevelsDeferred)->UseManualTime()->Unit(benchmark::kMillisecond);

// A won level's record: written into the preference store's memory (its JSON text), and then, as the
// game does after a win, saved to the store's file (one synced transaction).
template <bool kToDisk>
void SaveLevelRecord(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "nib_levelbench_XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  if (!rt::Prefs::Open(dir)) {
    state.SkipWithError("the store did not open");
    return;
  }
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  Data::Level level;
  level.key = "themes.3.levels.17";
  int score = 0;
  {
    // On disk, beside each save: the same-size write and sync of the same folder (BenchSupport.h).
    bench::SyncedSaveTimes times(dir);
    for (auto _ : state) {
      auto& record = level.record();
      record.Grade = 2;
      record.Score = 15000 + (++score & 1023);
      record.Cleared = true;
      if constexpr (kToDisk) {
        state.SetIterationTime(times.Time(Data::RecordText(record).size(), [&] {
          level.SaveContext();
          rt::Prefs::Save();
        }));
      } else {
        level.SaveContext();
      }
    }
    if constexpr (kToDisk) times.Report(state);
  }
  rt::Prefs::Close();
  std::filesystem::remove_all(dir);
}

void BM_EncodeLevelRecordIntoPrefs(benchmark::State& state) { SaveLevelRecord<false>(state); }
BENCHMARK(BM_EncodeLevelRecordIntoPrefs)->Unit(benchmark::kMicrosecond);

void BM_SaveLevelRecordToDisk(benchmark::State& state) { SaveLevelRecord<true>(state); }
// The wall time of each save (the sync waits off the CPU), its p99 beside the disk's.
BENCHMARK(BM_SaveLevelRecordToDisk)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
