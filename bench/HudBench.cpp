// The heads-up display's share of a play-screen frame: the top panel (counter, goal bar, score bar,
// settings fan) over an idle board, while the score counts up and three goal counts change in one
// frame. One iteration is that frame: the relay events of a move's landing (a score change, the stars it
// reaches, three goal display events), the engine frame that runs the count-up and the goal bumps, and the
// overlay camera's draw list. Measured per frame: the thread's CPU time (mean and worst) and the heap
// allocations, once the pool and the tweens are warm. Goal: under 50 µs, no allocation. The same frame at
// rest is measured beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "BenchSupport.h"
#include "app/hud/HudRegistration.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/MissionManager.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "framework/util/QVTool.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"

extern std::atomic<long long> g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct HudWorld {
  GameManager* gm = nullptr;
  rt::Camera* cam = nullptr;
  std::unique_ptr<Data::Level> level = bench::PlainLevel("bench.hud");
  rt::DrawList list;
  std::int64_t score = 0;
  int left = 1000;

  HudWorld() {
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(540, 960);
    RegisterHudTemplates();
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    auto* overlay = rt::GameObject::Create("Overlay");
    overlay->transform()->SetPosition({1000.f, 0.f, 0.f});
    auto* camObject = rt::GameObject::Create("cam", overlay->transform());
    camObject->transform()->SetLocalPosition({0.f, 0.f, -40.f});
    camObject->SetTag("MainCamera");  // the UI manager measures touch tolerances by it
    cam = camObject->AddComponent<rt::Camera>();
    cam->orthographicSize = 13.5f;
    cam->farClipPlane = 60.f;
    HudWidgets::TopPanel panel = HudWidgets::BuildTopPanel(overlay->transform(), 13.5f);
    MissionManager* goals = panel.goals;
    QKVRelay::OnGameReady.Add([goals] { goals->GenerateNewMissions(); }, goals);
    level->numToGet = {1000, 1000, 1000, 0, 0, 0};
    level->scoreToReach = {1000000, 2000000, 3000000};
    QVCommon::QVTool::SetSeed(5);
    gm->Reset(level.get(), false);
  }
  ~HudWorld() { rt::ResetAll(); }

  // The frame in which a move's items land: the score rises and three goals count down.
  void Frame(bool changes = true) {
    if (changes) {
      score += 120;
      --left;
      QKVRelay::FireOnChangeScore(score);
      for (int colour = 0; colour < 3; ++colour) QKVRelay::FireOnCollectJewelForDisplay(colour, left);
    }
    rt::Application::Step(kFrame);
    rt::Graphics::BuildDrawList(*cam, 540, 960, list);
  }
};

void Run(benchmark::State& state, bool changes) {
  HudWorld world;
  for (int warm = 0; warm < 120; ++warm) world.Frame();
  for (int settle = 0; settle < 60; ++settle) world.Frame(changes);
  double total = 0, worst = 0;
  long long frames = 0, allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    const double t0 = bench::ThreadCpuSeconds();
    world.Frame(changes);
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    allocations += g_allocations.load() - before;
    total += us;
    worst = std::max(worst, us);
    ++frames;
  }
  state.counters["cpu us/frame"] = total / static_cast<double>(std::max(1LL, frames));
  state.counters["worst cpu us"] = worst;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
}

void BM_HudFrameWhileTheScoreCountsAndThreeGoalsChange(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_HudFrameWhileTheScoreCountsAndThreeGoalsChange)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same frame with nothing changing: the idle board, the still display and its draw list. The
// difference between the two is what the changes cost the display.
void BM_HudFrameAtRest(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HudFrameAtRest)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
