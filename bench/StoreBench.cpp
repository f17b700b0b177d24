// The store popup's list, headless on the manual clock with the software renderer's draw lists:
//  - opening the long list: every row of the catalogue's products taken from the pool and filled
//    (texts laid out, looks set), as the more button does; the pool is warm (rows from the last
//    opening come back), and the first, cold opening (every row made) is reported beside it;
//  - a frame of the long list being dragged: the frame's input, the swipe, the list's clip camera
//    following its window, the shadows, and the draw lists of the popup's camera and the list's.
// Measured: the thread's CPU time, and the heap allocations once warm. Goals: the opening under 5 ms,
// a scroll frame under 0.2 ms with no allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

#include "BenchSupport.h"
#include "app/store/Tollvane.h"
#include "framework/store/TollvaneContext.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelTree.h"
#include "leveldata/ResourceFileSystem.h"
#include "popups/Registration.h"
#include "popups/store/StoreListClip.h"
#include "popups/store/StorePopupHandler.h"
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
#include "runtime/tk/ScrollableArea.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "services/ads/BannerAnchor.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class BenchStoreScreen : public IGameScene {
  RT_COMPONENT(BenchStoreScreen, IGameScene, "Bench.Store.Screen")

 public:
  BenchStoreScreen() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

RT_MESSAGES(BenchStoreScreen, {"DoDataExchange", &BenchStoreScreen::DoDataExchange},
            {"OnEnterScene", &BenchStoreScreen::OnEnterScene}, {"OnLeaveScene", &BenchStoreScreen::OnLeaveScene});

struct StoreWorld {
  StorePopupHandler* store = nullptr;
  rt::DrawList list;

  StoreWorld() {
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(540, 960);
    BannerAnchor::SetBannerActive(false);
    Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
    rt::BuildThenWake([] { rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>()->LoadCatalogue(); });
    auto root = std::make_unique<Data::Root>();
    root->gameData = std::make_unique<Data::GameData>();
    root->gameData->key = "bench.gamedata";
    ::Root::SetData(std::move(root));
    SceneMember::Roots roots = SceneMember::BuildRoots();
    SceneMember::Layout layout;
    layout.position = {-5000.f, 0.f, 0.f};
    SceneMember::Build(roots.gameScene->transform(), "StoreBenchScreen", layout)->AddComponent<BenchStoreScreen>();
    Pallomir::Store::Tollvane::Install();
    RegisterPopupsLayer();
    ScreenCatalog::Build(roots, StorePopupHandler::kName);
    Scene::ChangeTo("StoreBenchScreen");
    for (int i = 0; i < 60; ++i) Step();
    Scene::ShowPopup(StorePopupHandler::kName);
    for (int i = 0; i < 90; ++i) Step();
    store = Scene::FindRegisteredPopup(StorePopupHandler::kName)->GetComponent<StorePopupHandler>();
  }
  ~StoreWorld() { rt::ResetAll(); }

  void Step() {
    rt::Application::Step(kFrame);
    if (rt::GameObject* p = Scene::CurrentPopup())
      if (rt::Camera* cam = SceneMember::CameraOf(p)) rt::Graphics::BuildDrawList(*cam, 540, 960, list);
    if (store && store->listClip && store->listClip->camera())
      rt::Graphics::BuildDrawList(*store->listClip->camera(), 540, 960, list);
  }
  void OpenLong() {
    store->displayMode = StorePopupHandler::DISPLAY_MODE::LONG;
    store->MakeStoreItems();
  }
  rt::Vector2 WindowCentre() const {
    rt::Camera* cam = SceneMember::CameraOf(store->gameObject());
    rt::Vector3 p = cam->WorldToScreenPoint(store->listClip->window->position());
    return {p.x, p.y};
  }
};

void Report(benchmark::State& state, double totalUs, double worstUs, long long frames, long long allocations) {
  const double n = static_cast<double>(std::max(1LL, frames));
  state.counters["cpu us"] = totalUs / n;
  state.counters["worst cpu us"] = worstUs;
  state.counters["allocs"] = static_cast<double>(allocations) / n;
}

// Each iteration builds the long list once (measured), then a frame passes so the rows return to the pool.
void BM_StoreOpensTheLongList(benchmark::State& state) {
  StoreWorld world;
  double t0 = bench::ThreadCpuSeconds();
  world.OpenLong();
  state.counters["cold cpu us"] = (bench::ThreadCpuSeconds() - t0) * 1e6;
  for (int warm = 0; warm < 3; ++warm) {
    world.Step();
    world.OpenLong();
  }
  double total = 0, worst = 0;
  long long n = 0, allocs = 0;
  for (auto _ : state) {
    world.Step();
    const long long before = g_allocations.load();
    t0 = bench::ThreadCpuSeconds();
    world.OpenLong();
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    allocs += g_allocations.load() - before;
    total += us;
    worst = std::max(worst, us);
    ++n;
  }
  Report(state, total, worst, n, allocs);
}
BENCHMARK(BM_StoreOpensTheLongList)->Iterations(60)->Unit(benchmark::kMillisecond);

// The long list dragged up and down, a few pixels a frame, the mouse held; every frame measured.
void BM_StoreLongListScrollFrame(benchmark::State& state) {
  StoreWorld world;
  world.OpenLong();
  for (int i = 0; i < 5; ++i) world.Step();
  const rt::Vector2 c = world.WindowCentre();
  rt::Vector2 at{c.x, c.y - 200.f};
  rt::Input::InjectMouseMove(at);
  rt::Input::InjectMouseButton(0, true, at);
  world.Step();
  float dir = 1.f;
  auto move = [&] {
    at.y += 6.f * dir;
    if (at.y > c.y + 200.f || at.y < c.y - 200.f) dir = -dir;
    rt::Input::InjectMouseMove(at);
  };
  for (int warm = 0; warm < 240; ++warm) {
    move();
    world.Step();
  }
  double total = 0, worst = 0;
  long long n = 0, allocs = 0;
  for (auto _ : state) {
    move();
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    world.Step();
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    allocs += g_allocations.load() - before;
    total += us;
    worst = std::max(worst, us);
    ++n;
  }
  state.counters["scroll value"] = world.store->scroll->Value();
  Report(state, total, worst, n, allocs);
  rt::Input::InjectMouseButton(0, false, at);
}
BENCHMARK(BM_StoreLongListScrollFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
