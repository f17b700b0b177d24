// A canvas that did not change reuses its layout, drawing order, meshes and drawn vertices from the
// frame before. The fault to catch is a cache kept after a change: every change below is made on a
// canvas whose caches are warm (a frame drawn and a hit test made), and must show in the very next hit
// test and the very next frame's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"

using namespace rt;
using namespace rt::ui;

namespace {

constexpr int kSize = 64;

// Where a graphic was drawn: its first item in the draw list, in target pixels from the top-left.
struct Drawn {
  bool found = false;
  size_t item = 0;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  Color32 color;
};

Drawn FindDrawn(const DrawList& list, Color32 color) {
  Drawn d;
  for (size_t i = 0; i < list.items().size() && !d.found; ++i) {
    const DrawItem& it = list.items()[i];
    if (it.vertexCount == 0) continue;
    const DrawVertex& first = list.vertices()[it.firstVertex];
    if (first.color.r != color.r || first.color.g != color.g || first.color.b != color.b) continue;
    d = {true, i, first.x, first.y, first.x, first.y, first.color};
    for (std::uint32_t k = 0; k < it.vertexCount; ++k) {
      const DrawVertex& v = list.vertices()[it.firstVertex + k];
      d.xMin = std::min(d.xMin, v.x), d.xMax = std::max(d.xMax, v.x);
      d.yMin = std::min(d.yMin, v.y), d.yMax = std::max(d.yMax, v.y);
    }
  }
  return d;
}

// A 64 x 64 screen under an orthographic camera, with a camera canvas of 64 x 64 units (one a pixel)
// centred on it:
//   Under (grey) and A (red) over it: 16 x 16 at (-16, 0) from the centre
//   B (green): 16 x 16 at (16, 0)
//   Hidden (blue, switched off): 16 x 16 at (0, 16)
//   Box: 32 x 16 at (0, -16), no graphic but a canvas group; C (yellow) stretched over it
struct Stage {
  Camera* cam;
  GameObject* canvas;
  EventSystem* events;
  GameObject *under, *a, *b, *hidden, *box, *c;
  CanvasGroup* boxGroup;
  DrawList list;

  Stage() {
    Screen::SetSize(kSize, kSize);
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 1.f;
    canvas = GameObject::Create("Canvas");
    auto* cv = canvas->AddComponent<Canvas>();
    cv->renderMode = RenderMode::ScreenSpaceCamera;
    cv->worldCamera = cam;
    cv->planeDistance = 5.f;
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    under = Box("Under", {-16, 0}, {16, 16}, Color32(128, 128, 128, 255));
    a = Box("A", {-16, 0}, {16, 16}, Color32(255, 0, 0, 255));
    b = Box("B", {16, 0}, {16, 16}, Color32(0, 255, 0, 255));
    hidden = Box("Hidden", {0, 16}, {16, 16}, Color32(0, 0, 255, 255));
    hidden->SetActive(false);
    box = CreateUIObject("Box", canvas->transform());
    RectTransform::Of(box)->SetSizeDelta({32, 16});
    RectTransform::Of(box)->SetAnchoredPosition({0, -16});
    c = CreateUIObject("C", box->transform());
    RectTransform::Of(c)->SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(c)->SetSizeDelta({0, 0});
    c->AddComponent<Image>()->SetColor(Color32(255, 255, 0, 255));
    boxGroup = box->AddComponent<CanvasGroup>();
    // Warm: every cache filled and used once more unchanged.
    for (int i = 0; i < 2; ++i) {
      Draw();
      events->RaycastTop({16, 32});
    }
  }
  GameObject* Box(const char* name, Vector2 at, Vector2 size, Color32 color) {
    GameObject* go = CreateUIObject(name, canvas->transform());
    RectTransform::Of(go)->SetSizeDelta(size);
    RectTransform::Of(go)->SetAnchoredPosition(at);
    go->AddComponent<Image>()->SetColor(color);
    return go;
  }
  // The next frame, and what the camera draws in it.
  const DrawList& Draw() {
    Application::Step(1.0 / 60.0);
    Graphics::BuildDrawList(*cam, kSize, kSize, list);
    return list;
  }
  std::string TopAt(Vector2 screenPoint) {
    GameObject* go = events->RaycastTop(screenPoint).gameObject.get();
    return go ? go->name() : "";
  }
};

}  // namespace

class UiChangeSignalTest : public RuntimeTest {};

TEST_F(UiChangeSignalTest, AChangeUnderAWarmCanvasShowsInTheNextHitTestAndTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> change;
    Vector2 point;        // screen pixels from the bottom-left
    const char* top;      // what the hit test there finds ("" for nothing)
    Color32 drawnColor;   // the graphic looked for in the frame after
    bool drawn;
    Rect pixels;          // where it is drawn, rows from the top
    int againstA = 0;     // it comes after A in the list (1), before it (-1), either (0)
    int alpha = 255;
  };
  const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), yellow(255, 255, 0, 255),
      grey(128, 128, 128, 255), white(255, 255, 255, 255);
  const Case cases[] = {
      {"a child moved by its transform", [](Stage& s) { s.a->transform()->SetLocalPosition({16, 16, 0}); }, {48, 48}, "A",
       red, true, {40, 8, 16, 16}},
      // Into Under's smaller rectangle, and from after A in the drawing order to before it.
      {"a child re-parented", [](Stage& s) { s.c->transform()->SetParent(s.under->transform(), false); }, {16, 32}, "A",
       yellow, true, {8, 24, 16, 16}, -1},
      {"a child switched on", [](Stage& s) { s.hidden->SetActive(true); }, {32, 48}, "Hidden", blue, true, {24, 8, 16, 16}},
      {"a parent's size changed", [](Stage& s) { RectTransform::Of(s.box)->SetSizeDelta({64, 16}); }, {60, 16}, "C", yellow,
       true, {0, 40, 64, 16}},
      {"a parent's anchors changed", [](Stage& s) { RectTransform::Of(s.box)->SetAnchors({0.5f, 1}, {0.5f, 1}); }, {32, 48},
       "C", yellow, true, {16, 8, 32, 16}},
      {"a graphic's colour", [](Stage& s) { s.a->GetComponent<Image>()->SetColor(Color::white()); }, {16, 32}, "A", white,
       true, {8, 24, 16, 16}},
      {"a graphic switched off", [](Stage& s) { s.b->GetComponent<Image>()->SetEnabled(false); }, {48, 32}, "", green, false,
       {}},
      {"a graphic destroyed at once", [](Stage& s) { DestroyImmediate(s.b); }, {48, 32}, "", green, false, {}},
      {"a group's alpha", [](Stage& s) { s.boxGroup->alpha = 0.5f; }, {32, 16}, "C", yellow, true, {16, 40, 32, 16}, 0, 128},
      {"a group added", [](Stage& s) { s.a->AddComponent<CanvasGroup>()->alpha = 0.5f; }, {16, 32}, "A", red, true,
       {8, 24, 16, 16}, 0, 128},
      {"a group switched off", [](Stage& s) {
         s.boxGroup->alpha = 0.f;
         s.Draw();
         s.boxGroup->SetEnabled(false);
       }, {32, 16}, "C", yellow, true, {16, 40, 32, 16}},
      {"a child moved last among its siblings", [](Stage& s) { s.under->transform()->SetAsLastSibling(); }, {16, 32}, "Under",
       grey, true, {8, 24, 16, 16}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ResetAll();
    Stage s;
    k.change(s);
    EXPECT_EQ(s.TopAt(k.point), k.top);
    const DrawList& list = s.Draw();
    Drawn d = FindDrawn(list, k.drawnColor);
    ASSERT_EQ(d.found, k.drawn);
    if (!k.drawn) continue;
    EXPECT_FLOAT_EQ(d.xMin, k.pixels.x);
    EXPECT_FLOAT_EQ(d.yMin, k.pixels.y);
    EXPECT_FLOAT_EQ(d.xMax, k.pixels.xMax());
    EXPECT_FLOAT_EQ(d.yMax, k.pixels.yMax());
    EXPECT_NEAR(d.color.a, k.alpha, 1);
    if (k.againstA != 0) {
      EXPECT_EQ(d.item > FindDrawn(list, red).item, k.againstA > 0);
    }
  }
}

// A world canvas stays where it is while the camera moves: its triangles are the same, their pixels
// are not.
TEST_F(UiChangeSignalTest, AMovedCameraDrawsAndHitsAStillWorldCanvasAnew) {
  Stage s;
  auto* cv = s.canvas->GetComponent<Canvas>();
  cv->renderMode = RenderMode::WorldSpace;
  s.canvas->transform()->SetPosition({0, 0, 0});
  s.canvas->transform()->SetLocalScale(Vector3::one() * (2.f / kSize));  // a canvas unit a pixel again
  s.cam->gameObject()->SetTag("MainCamera");
  for (int i = 0; i < 2; ++i) s.Draw();
  EXPECT_EQ(s.TopAt({48, 32}), "B");
  EXPECT_FLOAT_EQ(FindDrawn(s.list, Color32(0, 255, 0, 255)).xMin, 40.f);
  // Half a view to the right: B's pixels move 32 to the left.
  s.cam->transform()->SetPosition({1, 0, -10});
  EXPECT_EQ(s.TopAt({16, 32}), "B");
  EXPECT_EQ(s.TopAt({48, 32}), "");
  Drawn d = FindDrawn(s.Draw(), Color32(0, 255, 0, 255));
  ASSERT_TRUE(d.found);
  EXPECT_FLOAT_EQ(d.xMin, 8.f);
  EXPECT_FLOAT_EQ(d.xMax, 24.f);
}

// Fades step every frame though nothing else changes, and only on graphics that are drawn.
TEST_F(UiChangeSignalTest, CrossFadesRunOnAStillCanvasAndWaitWhileHidden) {
  Stage s;
  auto* a = s.a->GetComponent<Image>();
  auto* hidden = s.hidden->GetComponent<Image>();
  a->CrossFadeAlpha(0.f, 1.f);
  hidden->CrossFadeAlpha(0.f, 1.f);
  for (int i = 0; i < 30; ++i) s.Draw();
  EXPECT_NEAR(a->crossFadeAlpha(), 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(hidden->crossFadeAlpha(), 1.f);
  EXPECT_NEAR(FindDrawn(s.list, Color32(255, 0, 0, 255)).color.a, 128, 4);
  s.hidden->SetActive(true);
  for (int i = 0; i < 40; ++i) s.Draw();
  EXPECT_FLOAT_EQ(a->crossFadeAlpha(), 0.f);
  EXPECT_LT(hidden->crossFadeAlpha(), 0.5f);
  EXPECT_GT(hidden->crossFadeAlpha(), 0.f);
  // A new fade on a finished one starts from where it stands.
  a->CrossFadeAlpha(1.f, 0.5f);
  for (int i = 0; i < 15; ++i) s.Draw();
  EXPECT_NEAR(a->crossFadeAlpha(), 0.5f, 0.02f);
  for (int i = 0; i < 16; ++i) s.Draw();
  EXPECT_FLOAT_EQ(a->crossFadeAlpha(), 1.f);
}

// Game code reads a UI object's Transform directly (an effect flying to it): once a frame has run, a
// rectangle the resized screen moved has its Transform moved too, though nothing asked for it.
TEST_F(UiChangeSignalTest, AFrameAfterTheScreenResizedPlacesEveryRectangle) {
  Stage s;
  // No graphic on it or below it: nothing drawn asks for its placement.
  GameObject* marker = CreateUIObject("Marker", s.canvas->transform());
  RectTransform::Of(marker)->SetAnchors({1, 1}, {1, 1});
  RectTransform::Of(marker)->SetAnchoredPosition({-16, -8});
  s.Draw();
  EXPECT_FLOAT_EQ(marker->transform()->position().x, 0.5f);  // 16 canvas units right of the centre
  Screen::SetSize(2 * kSize, kSize);
  s.Draw();
  EXPECT_FLOAT_EQ(marker->transform()->position().x, 1.5f);
  EXPECT_FLOAT_EQ(marker->transform()->position().y, 0.75f);
}

// A nested canvas's own list, asked for by hand, leaves the root's drawing order as it was: what the
// pointer is over is still the one drawn last.
TEST_F(UiChangeSignalTest, ANestedCanvasListLeavesTheRootsOrder) {
  Stage s;
  // Under and A overlap; a nested canvas holds A, so its list numbers A first.
  auto* nested = s.a->AddComponent<Canvas>();
  s.Draw();
  EXPECT_EQ(s.TopAt({16, 32}), "A");
  ASSERT_EQ(nested->GraphicsInDrawOrder().size(), 1u);
  EXPECT_EQ(s.TopAt({16, 32}), "A");
  Drawn under = FindDrawn(s.Draw(), Color32(128, 128, 128, 255)), a = FindDrawn(s.list, Color32(255, 0, 0, 255));
  ASSERT_TRUE(under.found && a.found);
  EXPECT_LT(under.item, a.item);
}
