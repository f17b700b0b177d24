#include <benchmark/benchmark.h>

#include "runtime/Application.h"
#include "runtime/Behaviour.h"
#include "runtime/FrameHooks.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/UIManager.h"
#include "runtime/Reset.h"

namespace {

class CellTracker : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(CellTracker, rt::Behaviour, "Bench.CellTracker")
 public:
  static inline int entered = 0;
  void OnPointerEntered() override { ++entered; }
};

// A play screen's touch targets: 81 piece views with sphere colliders and trackers, 81 panel views
// with box colliders behind them, and 40 buttons with box colliders around the board.
rt::Camera* BuildBoard() {
  rt::ResetAll();
  rt::Screen::SetSize(1080, 1920);
  auto* camGo = rt::GameObject::Create("cam");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<rt::Camera>();
  cam->orthographicSize = 8;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      auto* piece = rt::GameObject::Create("piece");
      piece->transform()->SetPosition({x - 4.f, y - 4.f, 0});
      piece->AddComponent<rt::SphereCollider>()->radius = 0.45f;
      piece->AddComponent<CellTracker>();
      auto* panel = rt::GameObject::Create("panel");
      panel->transform()->SetPosition({x - 4.f, y - 4.f, 0});
      panel->AddComponent<rt::BoxCollider>()->center = {0, 0, 10};
    }
  for (int i = 0; i < 40; ++i) {
    auto* button = rt::GameObject::Create("button");
    button->transform()->SetPosition({(i % 10) * 0.9f - 4.5f, i < 20 ? 6.f + (i / 10) : -6.f - (i / 10 - 2), -1});
    button->AddComponent<rt::BoxCollider>()->size = {0.8f, 0.8f, 0.2f};
    button->AddComponent<rt::tk::UIItem>();
  }
  rt::Application::Step(1.0 / 60.0);
  return cam;
}

void BM_PointerHitTestOnBoardAndButtons(benchmark::State& state) {
  rt::Camera* cam = BuildBoard();
  rt::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint({0.2f, 0.1f, 0}));
  rt::RaycastHit hit;
  for (auto _ : state) {
    bool found = rt::Physics::Raycast(ray, &hit, 1000.f);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(hit);
  }
  rt::ResetAll();
}
BENCHMARK(BM_PointerHitTestOnBoardAndButtons)->Unit(benchmark::kMicrosecond);

// One frame's input and pointer step of a drag across the board: each step moves one cell and
// delivers an exit and an enter.
void BM_DragAcrossBoardFrame(benchmark::State& state) {
  rt::Camera* cam = BuildBoard();
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, cam->WorldToScreenPoint({-4, 0, 0}));
  rt::Application::Step(1.0 / 60.0);
  CellTracker::entered = 0;  // counted for this run only (the counter outlives each run)
  int x = 0;
  for (auto _ : state) {
    x = (x + 1) % 9;
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, cam->WorldToScreenPoint({x - 4.f, 0.f, 0}));
    rt::FrameHooks::Run(rt::FramePhase::Input);
    rt::PointerEvents::Process();
  }
  // One enter per step: a drag frame that delivered none would be a cheaper, wrong measurement.
  state.counters["entersPerStep"] = static_cast<double>(CellTracker::entered) / static_cast<double>(state.iterations());
  if (CellTracker::entered != static_cast<int>(state.iterations())) state.SkipWithError("a step delivered no enter");
  rt::ResetAll();
}
BENCHMARK(BM_DragAcrossBoardFrame)->Unit(benchmark::kMicrosecond);

// The whole pointer work of one drag frame: input, the colliders' pointer events, the UI manager's step
// and its hit test at the pointer (which finds a piece, not a button).
void BM_DragFrameWithUIManager(benchmark::State& state) {
  rt::Camera* cam = BuildBoard();
  rt::tk::UIManager* ui = rt::tk::UIManager::Instance();
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, cam->WorldToScreenPoint({-4, 0, 0}));
  rt::Application::Step(1.0 / 60.0);
  int x = 0;
  for (auto _ : state) {
    x = (x + 1) % 9;
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, cam->WorldToScreenPoint({x - 4.f, 0.f, 0}));
    rt::FrameHooks::Run(rt::FramePhase::Input);
    rt::PointerEvents::Process();
    ui->Process();
    benchmark::DoNotOptimize(ui->RaycastForUIItem(rt::Input::mousePosition()));
  }
  rt::ResetAll();
}
BENCHMARK(BM_DragFrameWithUIManager)->Unit(benchmark::kMicrosecond);

}  // namespace
