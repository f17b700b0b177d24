// The screen toolkit's per-frame cost: a paged scroll area of level packages while a finger swipes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/layout/SpriteScrollPage.h"
#include "screens/layout/SpriteScrollbarExt.h"

namespace {

// The world map's part: every level is open and shows its number.
class LevelFiller : public rt::Behaviour, public IScrollLevel {
  RT_COMPONENT(LevelFiller, rt::Behaviour, "Bench.LevelFiller")
 public:
  void OnChangedPage(SpriteScrollPage*, rt::GameObject*, int) override {}
  void OnUpdatePage(SpriteScrollPage*, rt::GameObject*, int) override {}
  void OnUpdateLevel(SpriteScrollPage*, rt::GameObject* level, int, int levelIndex, bool& enable) override {
    if (auto* label = level->GetComponentInChildren<rt::tk::TextMesh>()) label->SetText(std::to_string(levelIndex + 1));
    enable = true;
  }
};

struct PagedWorld {
  rt::Camera* cam = nullptr;
  SpriteScrollPage* page = nullptr;
  rt::Vector2 At(float x, float y) const {
    rt::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
};

// Three recycled pages of 5 x 2 level buttons (30 in all), each a sprite, a number and a UI item
// that passes its presses to the area; 20 pages to swipe through, an automatic scrollbar.
PagedWorld Build() {
  rt::ResetAll();
  rt::Screen::SetSize(640, 960);
  rt::Screen::SetDpi(160);
  PagedWorld w;
  auto* camGo = rt::GameObject::Create("cam");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  w.cam = camGo->AddComponent<rt::Camera>();
  auto* toolkitCamera = camGo->AddComponent<rt::tk::Camera>();
  auto collection = std::make_shared<rt::tk::SpriteCollection>();
  collection->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition("level", 0, 0, 100, 100, 256, 256));
  rt::Prefabs::Register("BenchLevel", [collection](rt::GameObject& g) {
    g.AddComponent<rt::tk::Sprite>()->SetSprite(collection, 0);
    g.AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
    auto* item = g.AddComponent<rt::tk::UIItem>();
    item->isChildOfAnotherUIItem = true;
    auto* label = rt::GameObject::Create("number", g.transform());
    label->AddComponent<rt::tk::TextMesh>()->SetFont(std::make_shared<rt::tk::FixedFont>());
  });
  rt::BuildThenWake([&] {
    auto* go = rt::GameObject::Create("WorldPages");
    go->AddComponent<rt::BoxCollider>()->size = {6.4f, 9.6f, 0.2f};
    auto* bg = go->AddComponent<rt::tk::UIItem>();
    bg->registerPressFromChildren = true;
    auto* content = rt::GameObject::Create("content", go->transform());
    auto* area = go->AddComponent<rt::tk::ScrollableArea>();
    area->scrollAxes = rt::tk::ScrollAxes::XAxis;
    area->contentContainer = content->transform();
    area->SetBackgroundUIItem(bg);
    area->createAutoScrollbar = true;
    auto* filler = rt::GameObject::Create("WorldSceneHandler")->AddComponent<LevelFiller>();
    w.page = go->AddComponent<SpriteScrollPage>();
    w.page->pageCamera = toolkitCamera;
    w.page->designInEditor = false;
    w.page->useLevelPackage = true;
    w.page->packageWidth = 5;
    w.page->packageHeight = 2;
    w.page->levelTemplate = "BenchLevel";
    w.page->levelSize = {1, 1};
    w.page->packageMargin = {0.1f, 0.3f};
    w.page->eventListener = filler->gameObject();
  });
  w.page->SetPageCount(20);
  w.page->ChangePage(0, false, 0);
  rt::Application::Step(1.0 / 60.0);
  return w;
}

// One frame per iteration: a finger presses on a level button, drags half a page left over 20 frames
// (the buttons let go, the area swipes, the bar fades in), lets go (the page turns: three pages and
// their 30 levels are refreshed) and the settling tween runs for 10 frames.
void BM_PagedAreaSwipeFrame(benchmark::State& state) {
  PagedWorld w = Build();
  int frame = 0;
  for (auto _ : state) {
    int phase = frame % 32;
    float x = 1.f - 3.2f * static_cast<float>(phase) / 20.f;
    if (phase == 0) rt::Input::InjectMouseButton(0, true, w.At(1.f, 0.6f));
    else if (phase <= 20) rt::Input::InjectMouseMove(w.At(x, 0.6f));
    else if (phase == 21) rt::Input::InjectMouseButton(0, false, w.At(x + 3.2f / 20.f, 0.6f));
    if (phase == 31 && w.page->PageIndex() >= w.page->PageCount() - 1) w.page->ChangePage(0, false, 0);
    rt::Application::Step(1.0 / 60.0);
    ++frame;
  }
  state.counters["page"] = static_cast<double>(w.page->PageIndex());
  rt::Prefabs::Unregister("BenchLevel");
  rt::ResetAll();
}
BENCHMARK(BM_PagedAreaSwipeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
