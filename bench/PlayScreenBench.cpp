// A whole frame of the play screen while a 10-cell link resolves and the board refills: the board, the
// play overlay and its display, a finger drawing the link (pointer events at the cells' screen
// positions), the frame, and the draw lists of the board camera and of the overlay camera (the
// window's present excluded). Per frame of the move: the thread's CPU time (mean and worst) and the
// heap allocations, once the pools hold every view the move needs; the goal is none.
// BM_OneMoveTenLinkUntilStable (PuzzleBench.cpp) is the same move on the engine alone: run both in one
// program run (--benchmark_filter='PlayScreenFrame|OneMoveTenLink'); what the play screen allocates
// beyond the engine's figure is the screen's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "app/Registration.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataContainer.h"
#include "pieces/NormalPiece.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kW = 540, kH = 960;

struct PlayScreen {
  std::unique_ptr<Data::Level> level = bench::PlainLevel("bench.play");
  PlaySceneHandler* screen = nullptr;
  PlayOverlayHandler* overlay = nullptr;
  rt::DrawList boardList, overlayList;
  std::vector<Point> path;

  PlayScreen() {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Screen::SetSize(kW, kH);
    RegisterAppLayer();
    SceneMember::Roots roots = SceneMember::BuildRoots();
    ScreenCatalog::Build(roots, "PlayScene");
    ScreenCatalog::Build(roots, "PlayOverlay");
    PuzzlePrefabs::CreatePuzzleBoard();  // the scene's one level controller
    Scene::Init();
    screen = Scene::FindRegisteredScene("PlayScene")->GetComponent<PlaySceneHandler>();
    overlay = Scene::FindRegisteredOverlay("PlayOverlay")->GetComponent<PlayOverlayHandler>();
    screen->drawSeed = [] { return 7; };
    // Played for long: neither the goal nor the moves run out over the benchmark.
    level->allowedMoves = 1000;
    level->scoreToReach = {1000000, 2000000, 3000000};
    level->numToGet = {100000, 100000, 0, 0, 0, 0};
    for (int x = 0; x < 5; ++x) path.push_back({x, 3});
    for (int x = 4; x >= 0; --x) path.push_back({x, 4});
    // Without a ribbon popup the level starts at once.
    Scene::ChangeTo("PlayScene", level.get());
    for (int i = 0; i < 600 && !Settled(); ++i) rt::Application::Step(kFrame);
  }
  ~PlayScreen() {
    rt::ResetAll();
    rt::Log::SetStderr(true);
  }
  GameManager* gm() const { return screen->gameManager; }
  bool Settled() const {
    return gm()->State() == QKV_GAMESTATE::PLAY && gm()->IsIdlePump() && gm()->IsStable() && gm()->SelectedBoard().empty() &&
           !Scene::IsChangingScene();
  }
  rt::Vector2 At(Point p) const {
    const rt::Vector3 s = screen->cam->WorldToScreenPoint(gm()->Item(p)->Position());
    return {s.x, s.y};
  }
  // The board as the next move finds it: no token left, the link's cells red.
  void Prepare() {
    for (Board* b : gm()->Boards())
      if (LineBreaker* token = b->Breaker()) {
        token->Remove();
        b->RemoveBreaker();
      }
    for (Point p : path) gm()->Item(p)->ResetPiece(gm()->GetPieceType<NormalPiece>(), 0, -1);
    rt::Application::Step(kFrame);
  }
  // One frame as the player sees it: the frame and both cameras' draw lists.
  void Frame() {
    rt::Application::Step(kFrame);
    rt::Graphics::BuildDrawList(*screen->cam, kW, kH, boardList);
    rt::Graphics::BuildDrawList(*overlay->cam, kW, kH, overlayList);
  }
};

void BM_PlayScreenFrameWhileATenLinkResolves(benchmark::State& state) {
  PlayScreen play;
  double totalUs = 0, worstUs = 0;
  long long frames = 0, allocations = 0, moves = 0;
  auto frame = [&](auto&& input) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    input();
    play.Frame();
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    allocations += g_allocations.load() - before;
    totalUs += us;
    worstUs = std::max(worstUs, us);
    ++frames;
  };
  auto move = [&](bool measured) {
    play.Prepare();
    const long long allocsBefore = allocations, framesBefore = frames;
    const double totalBefore = totalUs, worstBefore = worstUs;
    frame([&] { rt::Input::InjectTouch(0, rt::TouchPhase::Began, play.At(play.path.front())); });
    for (size_t i = 1; i < play.path.size(); ++i) frame([&] { rt::Input::InjectTouch(0, rt::TouchPhase::Moved, play.At(play.path[i])); });
    frame([&] { rt::Input::InjectTouch(0, rt::TouchPhase::Ended, play.At(play.path.back())); });
    for (int n = 0; n < 900 && !(play.Settled() && play.overlay->FlightsInAir() == 0); ++n) frame([] {});
    if (!measured) {
      allocations = allocsBefore;
      frames = framesBefore;
      totalUs = totalBefore;
      worstUs = worstBefore;
    }
  };
  for (const char* face : {"Block_Red", "Block_Yellow", "Block_Green", "Block_Blue", "Block_Orange"}) QVPool::WarmUpItem(face, 60);
  for (int warm = 0; warm < 12; ++warm) move(false);
  const int movesBefore = play.gm()->Moves();
  for (auto _ : state) {
    move(true);
    ++moves;
  }
  state.counters["moves taken"] = play.gm()->Moves() - movesBefore;
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(std::max(1LL, moves));
  state.counters["cpu us/frame"] = totalUs / static_cast<double>(std::max(1LL, frames));
  state.counters["worst cpu us"] = worstUs;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
  state.counters["allocs/move"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, moves));
}
BENCHMARK(BM_PlayScreenFrameWhileATenLinkResolves)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
