// Scroll views: dragging moves the content, overridden drag operations, edges and inertia.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/EventTrigger.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"

using namespace rt;
using namespace rt::ui;

namespace {
// Records which drag operations ran, then lets the scroll view do its part.
class RecordingScrollRect final : public ScrollRect {
 public:
  std::vector<std::string> calls;
  void OnInitializePotentialDrag(PointerEventData& e) override {
    calls.push_back("init");
    ScrollRect::OnInitializePotentialDrag(e);
  }
  void OnBeginDrag(PointerEventData& e) override {
    calls.push_back("begin");
    ScrollRect::OnBeginDrag(e);
  }
  void OnEndDrag(PointerEventData& e) override {
    calls.push_back("end");
    ScrollRect::OnEndDrag(e);
  }
  void OnDrag(PointerEventData& e) override {
    calls.push_back("drag");
    ScrollRect::OnDrag(e);
  }
};

// Hands horizontal drags to whoever above handles drags, as a nested vertical list does.
class RoutingScrollRect final : public ScrollRect {
 public:
  bool routed = false;
  void OnBeginDrag(PointerEventData& e) override {
    routed = !horizontal && std::fabs(e.delta.x) > std::fabs(e.delta.y);
    if (routed) {
      for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        for (auto* h : g->GetComponents<IBeginDragHandler>()) h->OnBeginDrag(e);
      return;
    }
    ScrollRect::OnBeginDrag(e);
  }
  void OnDrag(PointerEventData& e) override {
    if (!routed) return ScrollRect::OnDrag(e);
    for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
      for (auto* h : g->GetComponents<IDragHandler>()) h->OnDrag(e);
  }
  void OnEndDrag(PointerEventData& e) override {
    if (!routed) ScrollRect::OnEndDrag(e);
    for (GameObject* g = gameObject()->parentObject(); routed && g; g = g->parentObject())
      for (auto* h : g->GetComponents<IEndDragHandler>()) h->OnEndDrag(e);
    routed = false;
  }
};

void Press(Vector2 p) { Input::InjectMouseButton(0, true, p); }
void Release(Vector2 p) { Input::InjectMouseButton(0, false, p); }
void MoveTo(Vector2 p) { Input::InjectMouseMove(p); }
}  // namespace

class UiScrollTest : public UiTest {
 protected:
  // A 300 x 300 view at the screen's centre with 300 x 1000 content hanging from its top edge.
  template <class View = ScrollRect>
  View* MakeView(Transform* parent = nullptr) {
    GameObject* view = CreateUIObject("View", parent ? parent : canvasObject_->transform());
    view->GetComponent<RectTransform>()->SetSizeDelta({300, 300});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* content = CreateUIObject("Content", view->transform());
    auto* c = content->GetComponent<RectTransform>();
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, 1000});
    auto* s = view->AddComponent<View>();
    s->content = c;
    s->horizontal = false;
    s->inertia = false;
    s->movementType = ScrollRect::MovementType::Unrestricted;
    return s;
  }
  static Vector2 Pos(ScrollRect* s) { return s->content->anchoredPosition(); }
  static void Drag(std::initializer_list<Vector2> path) {
    auto it = path.begin();
    Press(*it);
    Frame();
    for (++it; it != path.end(); ++it) {
      MoveTo(*it);
      Frame();
    }
    Release(*(path.end() - 1));
    Frame();
  }
};

TEST_F(UiScrollTest, ContentMovesByTheDragDeltaThroughTheOverriddenOperations) {
  auto* s = MakeView<RecordingScrollRect>();
  std::vector<Vector2> values;
  s->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
  Frame();
  ASSERT_EQ(Pos(s), Vector2(0, 0));
  // The drag starts past the threshold at (410, 320); from there the content follows the pointer.
  Drag({{400, 300}, {410, 320}, {430, 370}, {390, 420}});
  EXPECT_EQ(Pos(s), Vector2(0, 100));  // vertical only: the x movement is ignored
  EXPECT_EQ(s->calls, (std::vector<std::string>{"init", "begin", "drag", "drag", "drag", "end"}));
  EXPECT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, 1.f - 100.f / 700.f, 1e-4f);

  // On a canvas scaled by 2, pixels are halved into canvas units.
  canvas_->SetScaleFactor(2.f);
  s->calls.clear();
  s->content->SetAnchoredPosition({0, 0});
  Frame();
  Drag({{400, 300}, {400, 320}, {400, 420}});
  EXPECT_EQ(Pos(s), Vector2(0, 50));
}

TEST_F(UiScrollTest, EdgesByMovementType) {
  auto* s = MakeView();
  Frame();
  // Clamped: the content's top edge cannot come below the view's top.
  s->movementType = ScrollRect::MovementType::Clamped;
  Drag({{400, 300}, {400, 280}, {400, 200}});
  EXPECT_EQ(Pos(s), Vector2(0, 0));
  s->content->SetSizeDelta({0, 400});
  Drag({{400, 300}, {400, 320}, {400, 580}});  // and its bottom edge not above the view's bottom
  EXPECT_EQ(Pos(s), Vector2(0, 100));
  s->content->SetSizeDelta({0, 1000});

  // Elastic: pulled past the edge it gives less than the pointer moved, then springs back.
  s->content->SetAnchoredPosition({0, 0});
  s->movementType = ScrollRect::MovementType::Elastic;
  Frame();
  Press({400, 300});
  Frame();
  MoveTo({400, 280});
  Frame();
  MoveTo({400, 180});
  Frame();
  float pulled = Pos(s).y;
  EXPECT_LT(pulled, 0.f);
  EXPECT_GT(pulled, -100.f);
  Release({400, 180});
  Frame();
  Frames(60);
  EXPECT_NEAR(Pos(s).y, 0.f, 1e-3f);
}

TEST_F(UiScrollTest, InertiaCarriesTheContentOnAfterRelease) {
  auto* s = MakeView();
  s->inertia = true;
  Frame();
  Press({400, 300});
  Frame();
  for (int i = 1; i <= 5; ++i) {
    MoveTo({400, 300.f + 20.f * i});
    Frame();
  }
  Release({400, 400});
  Frame();
  float atRelease = Pos(s).y;
  EXPECT_GT(s->velocity().y, 0.f);
  Frames(10);
  EXPECT_GT(Pos(s).y, atRelease);
  // Without inertia it stops where the finger left it.
  s->StopMovement();
  s->inertia = false;
  float before = Pos(s).y;
  Drag({{400, 300}, {400, 320}, {400, 360}});
  float after = Pos(s).y;
  Frames(10);
  EXPECT_FLOAT_EQ(Pos(s).y, after);
  EXPECT_FLOAT_EQ(after, before + 40.f);
}

TEST_F(UiScrollTest, OverriddenBeginDragCanHandTheDragToAnOuterView) {
  auto* outer = MakeView();
  outer->horizontal = true;
  outer->vertical = false;
  outer->content->SetSizeDelta({2000, 0});
  outer->content->SetAnchors({0, 0}, {0, 1});
  outer->content->SetPivot({0, 0.5f});
  auto* inner = MakeView<RoutingScrollRect>(outer->content->transform());
  inner->GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
  inner->GetComponent<RectTransform>()->SetAnchoredPosition({150, 0});
  Frame();
  Vector2 outerStart = Pos(outer);
  // Mostly sideways: the vertical inner list gives the drag to the outer one.
  Drag({{400, 300}, {385, 302}, {300, 305}});
  EXPECT_EQ(Pos(inner), Vector2(0, 0));
  EXPECT_NEAR(Pos(outer).x - outerStart.x, -85.f, 1e-3f);
  // Mostly vertical: the inner list scrolls and the outer one stays.
  Vector2 outerNow = Pos(outer);
  Drag({{400, 300}, {402, 315}, {405, 365}});
  EXPECT_EQ(Pos(inner), Vector2(0, 50));
  EXPECT_EQ(Pos(outer), outerNow);
}
