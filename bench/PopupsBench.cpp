// The level-flow popups' share of a frame, headless on the manual clock with the software renderer's
// draw lists: the board of a level at rest under its camera, and over it
//  - the continue popup sliding in (its show animation: the elastic move of its body over the dimmed
//    board), measured on every frame of the slide, the popup opened again after each slide;
//  - the clear popup of a bonus level: the three stars flying in, the buttons fading in, then Next and
//    the pocket's four coins flying into the counter while it counts up, measured on every frame from the
//    first star to the close (its opening frame and its closing frame aside, which build and take down).
// Measured per frame: the thread's CPU time (mean and worst) and the heap allocations, once the pools,
// the tweens and the text meshes are warm. Goals: the slide under 0.5 ms, the clear animation under 1 ms,
// no allocation (the screen manager's lock and unlock log a line each while log listeners are installed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <atomic>
#include <memory>

#include "BenchSupport.h"
#include "app/hud/HudRegistration.h"
#include "app/records/PopupRecords.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "services/ads/BannerAnchor.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class BenchPlayScreen : public IGameScene {
  RT_COMPONENT(BenchPlayScreen, IGameScene, "Bench.Popups.PlayScreen")

 public:
  BenchPlayScreen() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

RT_MESSAGES(BenchPlayScreen, {"DoDataExchange", &BenchPlayScreen::DoDataExchange},
            {"OnEnterScene", &BenchPlayScreen::OnEnterScene}, {"OnLeaveScene", &BenchPlayScreen::OnLeaveScene});

struct PopupWorld {
  GameManager* gm = nullptr;
  rt::Camera* boardCam = nullptr;
  std::unique_ptr<Data::Level> level = bench::PlainLevel("bench.popups");
  Data::Root* tree = nullptr;
  rt::DrawList list;
  int closes = 0;

  PopupWorld() {
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(540, 960);
    BannerAnchor::SetBannerActive(false);
    Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
    rt::BuildThenWake([] {
      auto* ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
      Pallomir::InventoryItem coin;
      coin.id = coin.name = "coin";
      coin.consumable = true;
      ctx->inventoryItems.push_back(coin);
    });
    // A tree of one theme whose levels are the bench level's copies (the clear popup reads the level).
    auto owned = std::make_unique<Data::Root>();
    tree = owned.get();
    owned->gameData = std::make_unique<Data::GameData>();
    owned->gameData->key = "bench.gamedata";
    auto theme = std::make_unique<Data::Theme>();
    theme->key = "bench.theme";
    for (int i = 0; i < 12; ++i) {
      auto l = level->CloneDefinition();
      l->key = "bench.level" + std::to_string(i);
      theme->levels.push_back(std::move(l));
    }
    theme->levels[11]->isBonusGame = true;
    owned->themes.push_back(std::move(theme));
    owned->Initialize();
    ::Root::SetData(std::move(owned));

    SceneMember::Roots roots = SceneMember::BuildRoots();
    SceneMember::Layout layout;
    layout.position = {-5000.f, 0.f, 0.f};
    SceneMember::Build(roots.gameScene->transform(), "PlayScene", layout)->AddComponent<BenchPlayScreen>();
    RegisterHudTemplates();
    RegisterPopupsLayer();
    for (const char* name : {"ContinuePopup", "ClearPopup"}) ScreenCatalog::Build(roots, name);

    gm = PuzzlePrefabs::CreatePuzzleBoard();
    auto* camObject = rt::GameObject::Create("boardCam");
    camObject->transform()->SetPosition({0.f, 0.f, -20.f});
    boardCam = camObject->AddComponent<rt::Camera>();
    boardCam->orthographicSize = 7.f;
    boardCam->depth = -1.f;
    QVCommon::QVTool::SetSeed(7);
    gm->Reset(tree->themes[0]->LevelAt(0), false);
    gm->StartGame();
    for (int i = 0; i < 60; ++i) Step();
    // Lost by moves: the turn loop stops and the board rests under the popups, as when they show.
    gm->EndGame(GAMEOVER_REASON::MOVE);
    Scene::ChangeTo("PlayScene");
    for (int i = 0; i < 120; ++i) Step();
  }
  ~PopupWorld() { rt::ResetAll(); }

  // One frame and the draw lists of the board's camera and the popup's.
  void Step() {
    rt::Application::Step(kFrame);
    rt::Graphics::BuildDrawList(*boardCam, 540, 960, list);
    if (rt::GameObject* p = Scene::CurrentPopup())
      if (rt::Camera* cam = SceneMember::CameraOf(p)) rt::Graphics::BuildDrawList(*cam, 540, 960, list);
  }
  void Open(const char* name, const rt::Any& param) {
    Scene::ShowPopup(name, param, [this](const rt::Any&) { ++closes; });
  }
  // The popup's button at its place on the screen, pressed and released.
  void Click(const char* popup, const char* path) {
    rt::GameObject* member = Scene::FindRegisteredPopup(popup);
    rt::Transform* t = member->transform()->Find(path);
    rt::Vector3 p = SceneMember::CameraOf(member)->WorldToScreenPoint(t->position());
    rt::Input::InjectMouseButton(0, true, {p.x, p.y});
    Step();
    rt::Input::InjectMouseButton(0, false, {p.x, p.y});
    Step();
  }
};

struct FrameStats {
  double total = 0, worst = 0;
  long long frames = 0, allocations = 0;
  // `keep` says, after the frame, whether it counts (the frame that starts a close takes the popup down).
  template <class F, class K>
  void Measure(F&& frame, K&& keep) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    frame();
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    if (!keep()) return;
    allocations += g_allocations.load() - before;
    total += us;
    worst = std::max(worst, us);
    ++frames;
  }
  template <class F>
  void Measure(F&& frame) {
    Measure(std::forward<F>(frame), [] { return true; });
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max(1LL, frames));
    state.counters["cpu us/frame"] = total / n;
    state.counters["worst cpu us"] = worst;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
    state.counters["frames"] = static_cast<double>(frames);
  }
};

// Each iteration: the continue popup opens (not measured), every frame of its slide is measured, and it
// closes again (not measured).
void BM_ContinuePopupSlidesInOverTheIdleBoard(benchmark::State& state) {
  PopupWorld world;
  Data::Level* level = world.tree->themes[0]->LevelAt(0);
  auto cycle = [&](FrameStats* stats) {
    world.Open("ContinuePopup", level);
    world.Step();
    while (Scene::IsPopupShowing()) {
      if (stats)
        stats->Measure([&] { world.Step(); });
      else
        world.Step();
    }
    Scene::ClosePopup("ContinuePopup", CONTINUE_RESULT::CLOSE);
    while (Scene::IsPopupOpen() || Scene::IsPopupClosing()) world.Step();
  };
  for (int warm = 0; warm < 4; ++warm) cycle(nullptr);
  FrameStats stats;
  for (auto _ : state) cycle(&stats);
  stats.Report(state);
}
BENCHMARK(BM_ContinuePopupSlidesInOverTheIdleBoard)->Iterations(40)->Unit(benchmark::kMillisecond);

// Each iteration: a bonus level's clear popup with three stars and coins; every frame from the one after
// it opened to the one before it closes: the stars, the buttons' fade, Next, the coin flight and count-up.
void BM_ClearPopupStarsAndCoinFlight(benchmark::State& state) {
  PopupWorld world;
  Data::Level* bonus = world.tree->themes[0]->LevelAt(11);
  auto cycle = [&](FrameStats* stats) {
    const int closed = world.closes;
    world.Open("ClearPopup", ClearInfo{bonus, 0, 3, 45678, 120});
    world.Step();
    auto frame = [&] {
      if (stats)
        stats->Measure([&] { world.Step(); });
      else
        world.Step();
    };
    // The stars and the buttons' fade-in: the screens are locked until the last button is in.
    for (int i = 0; i < 30 || Scene::IsLocked(); ++i) frame();
    world.Click("ClearPopup", "slide/form/normalGameButtons/next");
    // The coin flight and count-up; the popup closes in the frame that lifts the lock.
    while (Scene::IsLocked()) {
      if (stats)
        stats->Measure([&] { world.Step(); }, [] { return !Scene::IsPopupClosing(); });
      else
        world.Step();
    }
    while (world.closes == closed || Scene::IsPopupClosing()) world.Step();
  };
  for (int warm = 0; warm < 3; ++warm) cycle(nullptr);
  FrameStats stats;
  for (auto _ : state) cycle(&stats);
  stats.Report(state);
}
BENCHMARK(BM_ClearPopupStarsAndCoinFlight)->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
