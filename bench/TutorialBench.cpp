// One whole frame of the play scene (no drawing) while a lesson's phase fades in over 20 cells: 20 masks
// cut into the curtain, the outline scrolling round them, the message board sliding, the hand travelling
// the 20-cell path; the overlay, the controller, the UI manager and the pointer events all stepping. The
// frames are a microsecond apart so the fades stay half-way for the whole run. The goal is under
// 0.3 ms of the thread's CPU time a frame and no heap allocation once warm ("allocs/frame").
#include <benchmark/benchmark.h>

#include <atomic>

#include "BenchSupport.h"
#include "app/records/TutorialGate.h"
#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/UIManager.h"
#include "runtime/tween/Sequence.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "tutorial/Registration.h"
#include "tutorial/overlay/TutorialCurtain.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"
#include "tutorial/scripts/ScriptRegistry.h"

extern std::atomic<long long> g_allocations;

namespace {

class BenchPlayScene : public IGameScene {
  RT_COMPONENT(BenchPlayScene, IGameScene, "Bench.PlaySceneHandler")
 public:
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

void BM_TutorialPhaseFadeInFrame(benchmark::State& state) {
  rt::ResetAll();
  rt::Log::SetStderr(false);
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::Screen::SetSize(540, 960);
  SceneMember::Roots roots = SceneMember::BuildRoots();
  SceneMember::Layout play;
  play.position = {50000.f, 0.f, 0.f};
  play.orthographicSize = 16.f;
  rt::GameObject* screen = SceneMember::Build<BenchPlayScene>(roots.gameScene->transform(), "PlayScene", play)->gameObject();
  SceneMember::CameraOf(screen)->gameObject()->SetTag("MainCamera");
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard(screen->transform());
  RegisterTutorialLayer();
  ScreenCatalog::Build(roots, TutorialOverlayHandler::kOverlayName);
  rt::tk::UIManager::Instance();
  Scene::ChangeTo("PlayScene");
  for (int i = 0; i < 200 && Scene::IsChangingScene(); ++i) rt::Application::Step(1.0 / 60.0);
  auto level = bench::PlainLevel("bench.tutorial");
  QVCommon::QVTool::SetSeed(3);
  gm->Reset(level.get(), false);
  gm->StartGame();
  for (int i = 0; i < 300 && !(gm->IsIdlePump() && gm->IsAllBoardStable()); ++i) rt::Application::Step(1.0 / 60.0);

  // A phase over a block of 4 x 5 cells, all movable, the hand travelling along them.
  using namespace TutorialScript;
  std::vector<int> cells;
  for (int x = 2; x < 6; ++x)
    for (int y = 2; y < 7; ++y) cells.insert(cells.end(), {x, (x % 2) ? 8 - y : y});
  ScriptRegistry::Add({"bench_lesson", {Cells(S(0.f, 4.f), cells, Upto(19), 0, 1, Then::None, "Twenty cells\nand a hand.", 3.f)}});
  TutorialGate::Get().GetAvailable(900);
  TutorialOverlayHandler::AddNewCondition("bench_lesson", 900, true, false);
  TutorialGate::Get().Activate("bench_lesson");
  rt::GameObject* overlayObject = Scene::FindRegisteredOverlay(TutorialOverlayHandler::kOverlayName);
  TutorialOverlayHandler* overlay = overlayObject->GetComponent<TutorialOverlayHandler>();
  for (int i = 0; i < 60 && !overlay->current; ++i) rt::Application::Step(1.0 / 60.0);
  constexpr double kTiny = 1e-6;
  for (int warm = 0; warm < 200; ++warm) rt::Application::Step(kTiny);

  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    rt::Application::Step(kTiny);
    const double t1 = bench::ThreadCpuSeconds();
    allocations += g_allocations.load() - before;
    state.SetIterationTime(t1 - t0);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  state.counters["masks"] = overlay->current ? static_cast<double>(overlay->current->masks->size()) : 0.0;
  state.counters["holes"] = overlay->curtain->GetComponent<TutorialCurtain>()->HoleCount();
  state.counters["hand path"] = static_cast<double>(overlay->HandPath().size());
  rt::ResetAll();
  rt::Log::SetStderr(true);
}
BENCHMARK(BM_TutorialPhaseFadeInFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
