// The runtime UI toolkit's two per-frame passes over a pager's tree: an 800 x 600 overlay canvas, a
// 300 x 300 masked scroll view, its content and 10 image pages side by side. Each iteration moves the
// content as a drag does, then runs the layout update (every rectangle placed, every mesh checked) or
// a hit test at the view's centre (which settles the layout first, as the event system does).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"

namespace {

struct PagerTree {
  rt::ui::RectTransform* content = nullptr;
  rt::ui::EventSystem* events = nullptr;
};

PagerTree BuildPagerTree() {
  rt::ResetAll();
  rt::Screen::SetSize(800, 600);
  auto* canvas = rt::GameObject::Create("Canvas");
  canvas->AddComponent<rt::ui::Canvas>();
  PagerTree tree;
  tree.events = rt::GameObject::Create("EventSystem")->AddComponent<rt::ui::EventSystem>();
  rt::GameObject* view = rt::ui::CreateUIObject("Pager", canvas->transform());
  rt::ui::RectTransform::Of(view)->SetSizeDelta({300, 300});
  view->AddComponent<rt::ui::Image>();
  view->AddComponent<rt::ui::RectMask2D>();
  rt::GameObject* content = rt::ui::CreateUIObject("Content", view->transform());
  for (int i = 0; i < 10; ++i) {
    rt::GameObject* page = rt::ui::CreateUIObject("Page" + std::to_string(i), content->transform());
    auto* r = rt::ui::RectTransform::Of(page);
    r->SetSizeDelta({300, 300});
    r->SetAnchoredPosition({320.f * static_cast<float>(i), 0});
    page->AddComponent<rt::ui::Image>();
  }
  auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
  tree.content = rt::ui::RectTransform::Of(content);
  scroll->content = tree.content;
  scroll->vertical = false;
  rt::ui::Canvas::ForceUpdateCanvases();
  return tree;
}

// Back and forth over a page's width, 10 units a step.
rt::Vector2 DragOffset(int& step) {
  step = (step + 1) % 40;
  return {static_cast<float>(step < 20 ? step : 40 - step) * 10.f - 100.f, 0.f};
}

void BM_UiLayoutUpdate(benchmark::State& state) {
  PagerTree tree = BuildPagerTree();
  int step = 0;
  for (auto _ : state) {
    tree.content->SetAnchoredPosition(DragOffset(step));
    rt::ui::Canvas::ForceUpdateCanvases();
  }
  rt::ResetAll();
}
BENCHMARK(BM_UiLayoutUpdate)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
  PagerTree tree = BuildPagerTree();
  rt::ui::PointerEventData pointer(tree.events);
  pointer.position = {400, 300};
  std::vector<rt::ui::RaycastResult> hits;
  int step = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    tree.content->SetAnchoredPosition(DragOffset(step));
    tree.events->RaycastAll(pointer, hits);
    found += hits.size();
  }
  // The view and one or two pages lie under the centre; fewer means the test missed them.
  state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
