// The puzzle board under load: every cell of a full board struck through the hit funnel (the pool and
// the records warm), one relay event fired to 50 listeners, the set-up of a full level with its
// start-match elimination, and the refill of an empty board until it is stable, frame by frame. Allocations come from the program's
// counting operator new (TweenBench.cpp): "allocs/hit" is what the hits cost the heap, "allocs/hit+done"
// adds the frames in which they complete (effects end, views go back, the score numbers float away).
// The normal piece takes a pooled burst and a pooled score number per hit; the plain kind shows neither,
// which leaves the funnel and the records alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "engine/phases/GamePump.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/ConstantPanels.h"
#include "pieces/NormalPiece.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A destroyable kind without effect or score.
class PlainPiece : public PieceDefinition {
  RT_COMPONENT(PlainPiece, PieceDefinition, "Bench.PlainPiece")

 public:
  PlainPiece() {
    isDestroyable = true;
    skin = {"Block_Blue"};
  }
};

struct FullBoard {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = std::make_unique<Data::Level>();

  PieceDefinition* kind = nullptr;

  explicit FullBoard(bool plain) {
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    kind = plain ? static_cast<PieceDefinition*>(gm->pieceManager->AddComponent<PlainPiece>())
                 : gm->GetPieceType<NormalPiece>();
    level->scoreToReach = {1000, 2000, 3000};
    gm->SetCurrentLevel(level.get());
    for (Board* b : gm->Boards()) b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
    Fill();
  }
  ~FullBoard() { rt::ResetAll(); }
  void Fill() {
    int color = 0;
    for (Board* b : gm->Boards()) b->ResetPiece(kind, kind->skin.size() > 1 ? color++ % 5 : 0, -1);
  }
  void HitAll() {
    for (Board* b : gm->Boards()) b->Hit(true, true, 0.f, 0);
  }
  // Long enough for the destroy waits and for the pooled bursts and score numbers to go back.
  static void Complete() { rt::Application::StepFrames(75, kFrame); }
};

void BM_HitFunnel81Cells(benchmark::State& state) {
  rt::Log::SetStderr(false);
  FullBoard board(state.range(0) == 1);
  for (int warm = 0; warm < 3; ++warm) {
    board.HitAll();
    FullBoard::Complete();
    board.Fill();
    FullBoard::Complete();
  }
  long long funnel = 0, total = 0;
  int rounds = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    board.HitAll();
    funnel += g_allocations.load() - before;
    state.PauseTiming();
    FullBoard::Complete();
    total += g_allocations.load() - before;
    board.Fill();
    FullBoard::Complete();
    ++rounds;
    state.ResumeTiming();
  }
  const double hits = 81.0 * rounds;
  state.counters["allocs/hit"] = static_cast<double>(funnel) / hits;
  state.counters["allocs/hit+done"] = static_cast<double>(total) / hits;
  state.counters["records"] = board.gm->PieceRecordCount();
  rt::Log::SetStderr(true);
}
// Argument 0: normal pieces; 1: the plain kind.
BENCHMARK(BM_HitFunnel81Cells)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_RelayEventTo50Subscribers(benchmark::State& state) {
  rt::ResetAll();
  long long sum = 0;
  // Half of the listeners belong to an object (dropped automatically when it goes).
  rt::GameObject* owner = rt::GameObject::Create("listener");
  for (int i = 0; i < 50; ++i)
    QKVRelay::OnCollectJewel.Add([&sum](int color, int remain) { sum += color + remain; }, i % 2 ? owner : nullptr);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    QKVRelay::FireOnCollectJewel(1, 2);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs/event"] = static_cast<double>(g_allocations.load() - before) /
                                   static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_RelayEventTo50Subscribers);

// A full level of the first theme's kind: 81 plain cells of normal pieces in five random colours.
std::unique_ptr<Data::Level> FullLevel(bool startEmpty) {
  auto level = std::make_unique<Data::Level>();
  level->key = "bench.level";
  for (auto* cells : {&level->panels, &level->pieces, &level->colors, &level->pieceStrengths, &level->fallBackTime})
    cells->assign(81, 0);
  level->strengths.assign(81, 1);
  for (auto* cells : {&level->shaded, &level->blockerH, &level->blockerV}) cells->assign(81, -1);
  level->panelInfos.assign(81, "");
  if (startEmpty) level->startPieces.assign(81, false);
  level->isMaxMovesGame = true;
  level->allowedMoves = 20;
  level->scoreToReach = {1000, 2000, 3000};
  level->isGetTypesGame = true;
  level->numToGet = {10, 10, 0, 0, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  return level;
}

struct Controller {
  GameManager* gm = nullptr;
  Controller() {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
  }
  ~Controller() {
    rt::ResetAll();
    rt::Log::SetStderr(true);
  }
};

// SetupBoard alone: every cell reset and laid from the record, then the ready-made matches replaced.
// Between rounds one frame lets the pool take back the views of the previous board.
void BM_SetupBoardFullLevel(benchmark::State& state) {
  Controller c;
  auto level = FullLevel(false);
  int seed = 0;
  QVCommon::QVTool::SetSeed(seed);
  c.gm->Reset(level.get(), false);
  for (int warm = 0; warm < 3; ++warm) {
    rt::Application::Step(kFrame);
    c.gm->SetupBoard(level.get());
  }
  for (auto _ : state) {
    state.PauseTiming();
    rt::Application::Step(kFrame);
    QVCommon::QVTool::SetSeed(++seed % 100);
    state.ResumeTiming();
    c.gm->SetupBoard(level.get());
  }
}
BENCHMARK(BM_SetupBoardFullLevel)->Iterations(300)->Unit(benchmark::kMicrosecond);

// An empty board refilled by the turn loop on the manual clock until it settles in the idle phase: the
// CPU time of the frames, per frame (average and the worst frame).
void BM_RefillEmptyBoardUntilStable(benchmark::State& state) {
  Controller c;
  auto level = FullLevel(true);
  using Clock = std::chrono::steady_clock;
  double totalUs = 0, worstUs = 0;
  long long frames = 0;
  int seed = 0;
  // One refill first, so the pool holds the board's views (the first board of a run makes them).
  c.gm->Reset(level.get(), false);
  c.gm->StartGame();
  rt::Application::StepFrames(120, kFrame);
  for (auto _ : state) {
    state.PauseTiming();
    QVCommon::QVTool::SetSeed(++seed % 100);
    c.gm->Reset(level.get(), false);
    c.gm->StartGame();
    state.ResumeTiming();
    int n = 0;
    for (; n < 600 && !(c.gm->IsIdlePump() && c.gm->IsAllBoardStable()); ++n) {
      const auto t0 = Clock::now();
      rt::Application::Step(kFrame);
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      totalUs += us;
      worstUs = std::max(worstUs, us);
    }
    frames += n;
  }
  state.counters["frames/refill"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["us/frame"] = totalUs / static_cast<double>(std::max(1LL, frames));
  state.counters["worst us/frame"] = worstUs;
}
BENCHMARK(BM_RefillEmptyBoardUntilStable)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
