// The puzzle board under load: every cell of a full board struck through the hit funnel (the pool and
// the records warm), one relay event fired to 50 listeners, the set-up of a full level with its
// start-match elimination, the refill of an empty board until it is stable, frame by frame, and one
// whole move of a 10-cell link until the board is stable again. Allocations come from the program's
// counting operator new (TweenBench.cpp): "allocs/hit" is what the hits cost the heap, "allocs/hit+done"
// adds the frames in which they complete (effects end, views go back, the score numbers float away).
// The normal piece takes a pooled burst and a pooled score number per hit; the plain kind shows neither,
// which leaves the funnel and the records alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "engine/phases/GamePump.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/specials/LineBreaker.h"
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
  auto level = bench::PlainLevel("bench.level");
  if (startEmpty) level->startPieces.assign(81, false);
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
      const double t0 = bench::ThreadCpuSeconds();
      rt::Application::Step(kFrame);
      const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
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

// One whole move on a full board, at 60 frames a second: a 10-cell link drawn through the controller's
// link input (a press, nine enters, the release, one per frame), its hits, the All token it leaves, the
// goal items flying (the inert overlay), the drop and the refill until the board is stable in the idle
// phase again. Per frame of the move: the CPU time (average and the worst frame) and the heap
// allocations, once the pool holds every view the move needs. The moves follow one another on one
// level; between them (not timed) the link's cells get the link colour again and the last token goes.
constexpr int kLinkColor = 0;  // red: the level collects it, so its items fly

// Two rows of the board's middle, right along row 3 and back along row 4: ten cells.
std::vector<Point> LinkPath() {
  std::vector<Point> path;
  for (int x = 0; x < 5; ++x) path.push_back({x, 3});
  for (int x = 4; x >= 0; --x) path.push_back({x, 4});
  return path;
}

// The full level played for long: neither its goal nor its moves run out over the benchmark.
struct MoveBoard : Controller {
  std::unique_ptr<Data::Level> level = FullLevel(false);
  std::vector<Point> path = LinkPath();

  MoveBoard() {
    level->allowedMoves = 1000;
    level->scoreToReach = {1000000, 2000000, 3000000};
    level->numToGet = {100000, 0, 0, 0, 0, 0};
  }
  // The level, laid and settled.
  void Start() {
    QVCommon::QVTool::SetSeed(7);
    gm->Reset(level.get(), false);
    gm->StartGame();
    for (int i = 0; i < 600 && !Settled(); ++i) rt::Application::Step(kFrame);
  }
  // The board as the next move finds it: no token left, the link's cells in the link colour.
  void Prepare() {
    for (Board* b : gm->Boards())
      if (LineBreaker* token = b->Breaker()) {
        token->Remove();
        b->RemoveBreaker();
      }
    for (Point p : path) gm->Item(p)->ResetPiece(gm->GetPieceType<NormalPiece>(), kLinkColor, -1);
    rt::Application::Step(kFrame);
  }
  bool Settled() const { return gm->IsIdlePump() && gm->IsStable() && gm->SelectedBoard().empty(); }
};

void BM_OneMoveTenLinkUntilStable(benchmark::State& state) {
  MoveBoard board;
  double totalUs = 0, worstUs = 0;
  long long frames = 0, allocations = 0, moves = 0;
  // Each frame of the move: what the controller is told in it (if anything), then the frame.
  auto frame = [&](auto&& input) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    input();
    rt::Application::Step(kFrame);
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    allocations += g_allocations.load() - before;
    totalUs += us;
    worstUs = std::max(worstUs, us);
    ++frames;
  };
  auto move = [&](bool measured) {
    board.Prepare();
    const long long allocsBefore = allocations;
    const long long framesBefore = frames;
    const double totalBefore = totalUs, worstBefore = worstUs;
    frame([&] { board.gm->OnMouseDownEvent(board.path.front()); });
    for (size_t i = 1; i < board.path.size(); ++i) frame([&] { board.gm->OnMouseEnterEvent(board.path[i]); });
    frame([&] { board.gm->OnMouseUpEvent(board.path.back()); });
    for (int n = 0; n < 900 && !board.Settled(); ++n) frame([] {});
    if (!measured) {
      allocations = allocsBefore;
      frames = framesBefore;
      totalUs = totalBefore;
      worstUs = worstBefore;
    }
  };
  // A warm pool: enough views of each colour that a refill of random colours never has to make one,
  // then warm-up moves for everything else (tokens, beams, flights, the kept lists).
  for (const char* face : {"Block_Red", "Block_Yellow", "Block_Green", "Block_Blue", "Block_Orange"})
    QVPool::WarmUpItem(face, 60);
  board.Start();
  for (int warm = 0; warm < 12; ++warm) move(false);
  for (auto _ : state) {
    move(true);
    ++moves;
  }
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(std::max(1LL, moves));
  state.counters["us/frame"] = totalUs / static_cast<double>(std::max(1LL, frames));
  state.counters["worst us/frame"] = worstUs;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
  state.counters["allocs/move"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, moves));
}
BENCHMARK(BM_OneMoveTenLinkUntilStable)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
