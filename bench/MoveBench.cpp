// One whole move on a full board, on the manual clock at 60 frames a second: a 10-cell link drawn
// through the controller's link input (a press, nine enters, the release, one per frame), its hits,
// the All token it leaves, the goal items flying (the inert overlay), the drop and the refill until the
// board is stable in the idle phase again. Reported per frame of the move: the CPU time (average and
// the worst frame) and the heap allocations (the program's counting operator new, TweenBench.cpp),
// once the pool holds every view the move needs. The moves follow one another on one level; between
// them (not timed) the link's cells get the link colour again and the token of the last move goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/LineBreaker.h"
#include "pieces/NormalPiece.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLinkColor = 0;  // red: the level collects it, so its items fly

std::unique_ptr<Data::Level> MoveLevel() {
  auto level = std::make_unique<Data::Level>();
  level->key = "bench.move";
  for (auto* cells : {&level->panels, &level->pieces, &level->colors, &level->pieceStrengths, &level->fallBackTime})
    cells->assign(81, 0);
  level->strengths.assign(81, 1);
  for (auto* cells : {&level->shaded, &level->blockerH, &level->blockerV}) cells->assign(81, -1);
  level->panelInfos.assign(81, "");
  level->isMaxMovesGame = true;
  level->allowedMoves = 1000;
  level->scoreToReach = {1000000, 2000000, 3000000};
  level->isGetTypesGame = true;
  level->numToGet = {100000, 0, 0, 0, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  return level;
}

// Two rows of the board's middle, right along row 3 and back along row 4: ten cells.
std::vector<Point> LinkPath() {
  std::vector<Point> path;
  for (int x = 0; x < 5; ++x) path.push_back({x, 3});
  for (int x = 4; x >= 0; --x) path.push_back({x, 4});
  return path;
}

struct MoveBoard {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = MoveLevel();
  std::vector<Point> path = LinkPath();

  MoveBoard() {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    gm = PuzzlePrefabs::CreatePuzzleBoard();
  }
  ~MoveBoard() {
    rt::ResetAll();
    rt::Log::SetStderr(true);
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
  using Clock = std::chrono::steady_clock;
  double totalUs = 0, worstUs = 0;
  long long frames = 0, allocations = 0, moves = 0;
  // Each frame of the move: what the controller is told in it (if anything), then the frame.
  auto frame = [&](auto&& input) {
    const long long before = g_allocations.load();
    const auto t0 = Clock::now();
    input();
    rt::Application::Step(kFrame);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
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
