// Drag frames of the screen framework's two scrolling widgets: one whole frame (input, events, the
// widget's own step, tweens and the UI layout) while a finger drags, the pointer moving every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "screens/layout/ScrollView.h"
#include "screens/layout/UScrollPage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A 1000 x 1000 screen of 100 pixels per unit; 30 items 4 units apart along x.
void BM_ScrollViewDragFrame(benchmark::State& state) {
  rt::ResetAll();
  rt::Screen::SetSize(1000, 1000);
  auto* camObject = rt::GameObject::CreateWith<rt::Camera>("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  ScrollView* view = nullptr;
  rt::BuildThenWake([&] {
    auto* go = rt::GameObject::Create("Scroll");
    go->AddComponent<rt::BoxCollider>()->size = {10, 10, 1};
    view = go->AddComponent<ScrollView>();
    auto* root = rt::GameObject::Create("Items", go->transform());
    view->itemRoot = root;
    for (int i = 0; i < 30; ++i) {
      auto* item = rt::GameObject::Create("Item" + std::to_string(i), root->transform());
      item->transform()->SetLocalPosition({4.f * static_cast<float>(i), 0, 0});
      view->items.emplace_back(item);
    }
  });
  rt::Application::Step(kFrame);
  view->SetScrollIndex(15, 0);  // in the middle: both neighbours count
  rt::Input::InjectMouseButton(0, true, {500, 500});
  rt::Application::Step(kFrame);
  int step = 0, moved = 0;
  float last = 0.f;
  rt::Transform* root = view->itemRoot->transform();
  for (auto _ : state) {
    // Back and forth within half an item: a drag that keeps choosing its target and moving.
    step = (step + 1) % 40;
    float dx = static_cast<float>(step < 20 ? step : 40 - step) * 8.f - 80.f;
    rt::Input::InjectMouseMove({500.f + dx, 500.f});
    rt::Application::Step(kFrame);
    float x = root->localPosition().x;
    moved += x != last;
    last = x;
  }
  // Every frame should have moved the list; a figure below 1 means the drag was not followed.
  state.counters["movedShare"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_ScrollViewDragFrame)->Unit(benchmark::kMicrosecond);

// A 300 x 300 pager of 10 pages on an 800 x 600 overlay canvas; with `drawn`, the view and its pages
// are images and an event system follows the pointer.
UScrollPage* BuildPager(bool drawn) {
  rt::ResetAll();
  rt::Screen::SetSize(800, 600);
  auto* canvas = rt::GameObject::Create("Canvas");
  canvas->AddComponent<rt::ui::Canvas>();
  if (drawn) rt::GameObject::Create("EventSystem")->AddComponent<rt::ui::EventSystem>();
  UScrollPage* pager = nullptr;
  rt::BuildThenWake([&] {
    rt::GameObject* view = rt::ui::CreateUIObject("Pager", canvas->transform());
    rt::ui::RectTransform::Of(view)->SetSizeDelta({300, 300});
    if (drawn) {
      view->AddComponent<rt::ui::Image>();
      view->AddComponent<rt::ui::RectMask2D>();
    }
    rt::GameObject* content = rt::ui::CreateUIObject("Content", view->transform());
    for (int i = 0; i < 10; ++i) {
      rt::GameObject* page = rt::ui::CreateUIObject("Page" + std::to_string(i), content->transform());
      rt::ui::RectTransform::Of(page)->SetSizeDelta({300, 300});
      if (drawn) page->AddComponent<rt::ui::Image>();
    }
    auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
    scroll->content = rt::ui::RectTransform::Of(content);
    scroll->vertical = false;
    pager = view->AddComponent<UScrollPage>();
    pager->pageGap = 20;
  });
  rt::Application::Step(kFrame);
  pager->SetCurrentIndex(5);
  return pager;
}

// Back and forth over a page's width, 10 pixels a frame.
float DragOffset(int& step) {
  step = (step + 1) % 40;
  return static_cast<float>(step < 20 ? step : 40 - step) * 10.f - 100.f;
}

void BM_PagerDragFrame(benchmark::State& state) {
  UScrollPage* pager = BuildPager(true);
  rt::Input::InjectMouseButton(0, true, {400, 300});
  rt::Application::Step(kFrame);
  int step = 0, moved = 0;
  float last = 0.f;
  rt::Transform* content = pager->content()->transform();
  for (auto _ : state) {
    rt::Input::InjectMouseMove({400.f + DragOffset(step), 300.f});
    rt::Application::Step(kFrame);
    float x = content->localPosition().x;
    moved += x != last;
    last = x;
  }
  state.counters["movedShare"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_PagerDragFrame)->Unit(benchmark::kMicrosecond);

// The pager's own share of such a frame: the content moved by the drag, the visibility check its
// scroll view's change triggers, and its per-frame step (no glide while dragging).
void BM_PagerOwnDragWork(benchmark::State& state) {
  UScrollPage* pager = BuildPager(false);
  rt::ui::PointerEventData drag;
  pager->OnBeginDrag(drag);
  rt::ui::RectTransform* content = pager->content();
  const rt::Vector2 start = content->anchoredPosition();
  int step = 0;
  for (auto _ : state) {
    content->SetAnchoredPosition(start + rt::Vector2(DragOffset(step), 0));
    pager->OnDrag(drag);
    pager->OnValueChanged({});
    pager->Update();
  }
  state.counters["visible"] = static_cast<double>(pager->visiblePages.size());
  rt::ResetAll();
}
BENCHMARK(BM_PagerOwnDragWork)->Unit(benchmark::kMicrosecond);

}  // namespace
