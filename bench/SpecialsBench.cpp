// Two rainbows paired on a full board: the ring clear hits all 79 other cells, ring by ring over
// 0.35 s, and the pieces' bursts, score numbers and destroy waits play out. Measured is the CPU time of
// each 60 Hz frame (the thread's CPU clock) from the pairing (its call counted in the first frame) until the pair's score has
// shown 1.2 s later: "ms/frame" the mean over all those frames, "peak ms" the heaviest frame of the
// clear (the one in which a ring of about twenty pieces is destroyed), averaged over the runs.
// Goal: under 0.25 ms a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>

#include "BenchSupport.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/NormalPiece.h"
#include "pieces/specials/SpecialFive.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// From the pairing until its score shows (1.2 s) and one frame more.
constexpr int kFrames = 73;

struct RainbowBoard {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = std::make_unique<Data::Level>();

  RainbowBoard() {
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    level->scoreToReach = {1000, 2000, 3000};
    gm->SetCurrentLevel(level.get());
    for (Board* b : gm->Boards()) b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
  }
  ~RainbowBoard() { rt::ResetAll(); }

  void Lay() {
    int color = 0;
    for (Board* b : gm->Boards()) b->ResetPiece(gm->GetPieceType<NormalPiece>(), color++ % 5, -1);
    gm->Item(4, 4)->ResetPiece(gm->GetPieceType<SpecialFive>(), 0, -1);
    gm->Item(5, 4)->ResetPiece(gm->GetPieceType<SpecialFive>(), 0, -1);
  }
  void Pair() {
    Board* from = gm->Item(4, 4);
    Board* to = gm->Item(5, 4);
    gm->GetPieceType<SpecialFive>()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  }
  // The bursts and score numbers go back to the pool.
  static void Settle() { rt::Application::StepFrames(90, kFrame); }
};

void BM_TwoRainbowsRingClear(benchmark::State& state) {
  rt::Log::SetStderr(false);
  RainbowBoard board;
  for (int warm = 0; warm < 3; ++warm) {
    board.Lay();
    board.Pair();
    RainbowBoard::Settle();
  }
  double totalMs = 0;
  std::array<double, kFrames> frameMs{};
  long long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.Lay();
    RainbowBoard::Settle();
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const double start = bench::ThreadCpuSeconds();
      if (f == 0) board.Pair();
      rt::Application::Step(kFrame);
      const double ms = (bench::ThreadCpuSeconds() - start) * 1e3;
      totalMs += ms;
      frameMs[static_cast<size_t>(f)] += ms;
    }
    ++runs;
  }
  const double n = static_cast<double>(std::max(1LL, runs));
  state.counters["ms/frame"] = totalMs / (n * kFrames);
  state.counters["peak ms"] = *std::max_element(frameMs.begin(), frameMs.end()) / n;
  rt::Log::SetStderr(true);
}
BENCHMARK(BM_TwoRainbowsRingClear)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
