// The creatures on a full board (81 ordinary cells, every one holding a piece): the CPU time of the jam
// jar's target search (into kept storage, and into a new list), of one pass of the penguin-jump phase
// (nine penguins on the bottom row start their climb; and the same pass with no penguin, the plain
// scan), and of one step of the penguin-spawn phase that turns a piece on one of nine spawn cells into
// a penguin. Only the phase step is timed; the tweens it starts are played out between iterations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/phases/Phases.h"
#include "framework/util/QVTool.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelTree.h"
#include "pieces/creatures/JamJarPiece.h"
#include "pieces/creatures/PenguinPiece.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Data::Level> FullLevel() {
  auto level = bench::PlainLevel("bench.creatures");
  level->isGetTypesGame = false;
  level->numToGet = Data::Level().numToGet;
  level->chanceToPenguinSpawn = 100;
  level->maxPenguinOnScreen = 81;
  for (int x = 0; x < 9; ++x) {
    level->penguinSpawn.push_back(x);
    level->penguinSpawn.push_back(4);
  }
  return level;
}

// A controller with the full level laid and held (the turn loop does not run).
struct Board81 {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = FullLevel();
  Board81() {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    QVCommon::QVTool::SetSeed(5);
    gm->Reset(level.get(), false);
    gm->SetState(QKV_GAMESTATE::PAUSE);
  }
  ~Board81() {
    rt::ResetAll();
    rt::Log::SetStderr(true);
  }
  // Runs frames until the phase leaves itself (its tweens played out).
  void Finish(GamePump* pump) {
    for (int n = 0; n < 120 && pump->Next() == pump; ++n) rt::Application::Step(kFrame);
  }
};

void BM_JamJarTargetSearch(benchmark::State& state) {
  Board81 board;
  JamJarPiece* jar = board.gm->GetPieceType<JamJarPiece>();
  std::vector<Board*> kept;
  kept.reserve(81);
  const bool intoNew = state.range(0) != 0;
  long long allocations = 0;
  size_t found = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    if (intoNew) {
      std::vector<Board*> targets = jar->GetTargetBoards(0);
      found = targets.size();
      benchmark::DoNotOptimize(targets.data());
    } else {
      jar->GetTargetBoards(0, kept);
      found = kept.size();
      benchmark::DoNotOptimize(kept.data());
    }
    allocations += g_allocations.load() - before;
  }
  state.counters["targets"] = static_cast<double>(found);
  state.counters["allocs/search"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_JamJarTargetSearch)->Arg(0)->Arg(1)->ArgNames({"newList"})->Unit(benchmark::kMicrosecond);

void BM_PenguinJumpPass(benchmark::State& state) {
  Board81 board;
  GameManager* gm = board.gm;
  PenguinPiece* penguin = gm->GetPieceType<PenguinPiece>();
  const int penguins = static_cast<int>(state.range(0));
  long long allocations = 0;
  for (auto _ : state) {
    for (int x = 0; x < penguins; ++x) gm->Item(x, 0)->ResetPiece(penguin, x % 5, -1);
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    GamePump* next = gm->penguinJumpPump->Next();
    const double t1 = bench::ThreadCpuSeconds();
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(next);
    state.SetIterationTime(t1 - t0);
    board.Finish(gm->penguinJumpPump);
    // Back to a board without penguins for the next pass.
    for (int x = 0; x < penguins; ++x) gm->Item(x, 1)->ResetPiece(gm->BasicPieceType(), 0, -1);
  }
  state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PenguinJumpPass)->Arg(0)->Arg(9)->ArgNames({"penguins"})->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_PenguinSpawnStep(benchmark::State& state) {
  Board81 board;
  GameManager* gm = board.gm;
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    GamePump* next = gm->penguinSpawnPump->Next();
    const double t1 = bench::ThreadCpuSeconds();
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(next);
    state.SetIterationTime(t1 - t0);
    // The grow played out (the end-of-turn decision is not part of the step), the penguin gone again.
    for (int n = 0; n < 60 && gm->penguinSpawnPump->SpawnCount() > 0; ++n) rt::Application::Step(kFrame);
    gm->penguinSpawnPump->ResetPump();
    for (int x = 0; x < 9; ++x) gm->Item(x, 4)->ResetPiece(gm->BasicPieceType(), x % 4, -1);
  }
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PenguinSpawnStep)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
