/*
 * Checks how the screen layout components move, scale and stretch objects on screens of different
 * shapes, comparing the results with numbers worked out from screen size, camera size and the 640
 * x 960 design. A test sets the screen, then usually a camera, and only then builds the object,
 * because the components take their measurements from both. GUIAnchor2 and AnchorPosition have
 * done their work as soon as the object is woken, while the AnchorMultiResolution and Stretcher
 * results are read after a frame. Tests with a table run one loop over its rows and put the row
 * into the failure message.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "screens/layout/AnchorMultiResolution.h"
#include "screens/layout/AnchorPosition.h"
#include "screens/layout/GUIAnchor2.h"
#include "screens/layout/Stretcher.h"

namespace {

using rt::ScreenOrientation;
using rt::Vector3;

// Helper for the GUIAnchor2 tests. It runs no frame, so whatever a test reads afterwards was done
// during waking.
class AnchorTest : public WidgetTest {
 protected:
  // An object at `at` with a GUIAnchor2 configured by `setup`, woken after it is set up.
  template <class Setup>
  static rt::GameObject* Anchored(Vector3 at, Setup setup) {
    rt::GameObject* go = nullptr;
    // Waking is held back until the block ends, so the anchor finds the position and all the
    // fields from setup in place. With the fields set after waking, the tests would see the result
    // of the defaults instead.
    rt::BuildThenWake([&] {
      go = rt::GameObject::Create("Anchored");
      go->transform()->SetPosition(at);
      setup(*go->AddComponent<GUIAnchor2>());
    });
    return go;
  }
};

// S = 5, r = 2 on every row; the object starts at (1, 2, 3).
TEST_F(AnchorTest, GUIAnchor2MovesBySideAndAspect) {
  const float S = 5.f, r = 2.f;
  // The rows lie on both sides of the design aspect 2/3. The 3:4 screen is wider than the design
  // and moves in x only, although its top flag is set. The 2:1 screen has an aspect of exactly 2,
  // the maximum of the default range, and must not move, so that upper end is exclusive.
  struct Case {
    const char* what;
    int w, h;
    ScreenOrientation o;
    bool left, right, top, bottom;
    // Factors of the move, before camera size and rate. With c the screen's aspect and A the
    // design's, the left side gives A - c, here 0.6666667 - 0.5625 = 0.1041667, and the right side
    // its negative. The top gives A / c - 1 = 0.185185 and the bottom its negative. In landscape A
    // is 3/2, so 16:9 gives 1.5 - 1.7777778 = -0.2777778.
    float dx, dy;
  } cases[] = {
      {"9:16 left", 900, 1600, ScreenOrientation::Portrait, true, false, false, false, 0.1041667f, 0},
      {"9:16 right", 900, 1600, ScreenOrientation::Portrait, false, true, false, false, -0.1041667f, 0},
      {"9:16 top", 900, 1600, ScreenOrientation::Portrait, false, false, true, false, 0, 0.185185f},
      {"9:16 bottom", 900, 1600, ScreenOrientation::Portrait, false, false, false, true, 0, -0.185185f},
      {"9:16 left and top keep both moves", 900, 1600, ScreenOrientation::Portrait, true, false, true, false,
       0.1041667f, 0.185185f},
      {"3:4 left, no vertical step", 768, 1024, ScreenOrientation::Portrait, true, false, true, false, -0.0833333f, 0},
      {"16:9 landscape left", 1600, 900, ScreenOrientation::LandscapeLeft, true, false, false, false, -0.2777778f, 0},
      {"design aspect", 640, 960, ScreenOrientation::Portrait, true, false, true, false, 0, 0},
      {"2:1 landscape is outside the range", 2000, 1000, ScreenOrientation::LandscapeLeft, true, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    // The reset has to come before the screen and camera are set up, or it would undo them. It
    // keeps the camera and object of one row out of the next.
    rt::ResetAll();
    SetScreen(c.w, c.h, c.o);
    MainCamera(S);
    rt::GameObject* go = Anchored({1, 2, 3}, [&](GUIAnchor2& a) {
      a.anchor = {c.left, c.right, c.top, c.bottom};
      a.rate = r;
    });
    Vector3 p = go->transform()->position();
    // For the first row this is 1 + 0.1041667 * 5 * 2 = 2.041667. The z check makes sure that the
    // anchor leaves the depth alone.
    EXPECT_NEAR(p.x, 1.f + c.dx * S * r, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, 2.f + c.dy * S * r, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(p.z, 3.f) << c.what;
  }
}

TEST_F(AnchorTest, GUIAnchor2BothSidesKeepTheRelativePlaceAroundTheCamera) {
  SetScreen(900, 1600);
  MainCamera(5.f, {1, 1});
  rt::LogCapture log;
  // With opposite sides set on both axes there is no side to move towards, so the distance from
  // the camera is scaled instead. The camera stands at (1, 1) rather than at the origin to show
  // that the scaling is taken around it.
  rt::GameObject* go = Anchored({3, 4, 0}, [](GUIAnchor2& a) { a.anchor = {true, true, true, true}; });
  const float c = 0.5625f, A = 2.f / 3.f;
  // Here x is 2 * 0.84375 + 1 = 2.6875 and y is 3 * 1.185185 + 1 = 4.555556: the x distance
  // shrinks on the narrower screen and the y distance grows by the inverse ratio.
  EXPECT_NEAR(go->transform()->position().x, (3 - 1) * c / A + 1, 1e-4f);
  EXPECT_NEAR(go->transform()->position().y, (4 - 1) * A / c + 1, 1e-4f);
  // Both axes are two-sided, yet the warning comes once per object and not once per axis. The
  // placing still works, through the main camera.
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Invalid Camera !!!"), 1) << "two-sided anchoring without a set camera";
}

TEST_F(AnchorTest, GUIAnchor2Scales) {
  // The scale factors are c / A = 0.84375 and its inverse 1.185185. ALL turns (2, 3, 4) into
  // (1.6875, 2.53125, 3.375) and ORTH_ALL into about (2.3704, 3.5556, 4.7407). HORIZON touches x
  // alone, but ORTH_HORIZON touches y and leaves x as it was.
  const float c = 0.5625f, A = 2.f / 3.f;
  struct Case {
    GUIAnchor2::eScaleType type;
    Vector3 expected;
  } cases[] = {
      {GUIAnchor2::eScaleType::ALL, Vector3(2, 3, 4) * (c / A)},
      {GUIAnchor2::eScaleType::HORIZON, {2 * c / A, 3, 4}},
      {GUIAnchor2::eScaleType::ORTH_ALL, Vector3(2, 3, 4) * (A / c)},
      {GUIAnchor2::eScaleType::ORTH_HORIZON, {2, 3 * A / c, 4}},
  };
  SetScreen(900, 1600);
  MainCamera();
  for (const Case& k : cases) {
    rt::GameObject* go = Anchored({}, [&](GUIAnchor2& a) {
      // The three components differ, so a factor applied to the wrong axis shows up. The scale
      // must be set before waking because the anchor multiplies what it finds then.
      a.transform()->SetLocalScale({2, 3, 4});
      a.scale = k.type;
    });
    Vector3 s = go->transform()->localScale();
    EXPECT_NEAR(s.x, k.expected.x, 1e-4f) << static_cast<int>(k.type);
    EXPECT_NEAR(s.y, k.expected.y, 1e-4f) << static_cast<int>(k.type);
    EXPECT_NEAR(s.z, k.expected.z, 1e-4f) << static_cast<int>(k.type);
  }
  EXPECT_EQ(GUIAnchor2::Range{}.ToString(), "min(0), max(2)");
}

TEST_F(AnchorTest, GUIAnchor2WithoutAnyCameraOrScreenLeavesTheObject) {
  SetScreen(900, 1600);
  rt::GameObject* go = Anchored({1, 2, 3}, [](GUIAnchor2& a) { a.anchor.left = true; });
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
  // A 0 x 0 screen has no aspect ratio, and dividing zero by zero would give NaN. There is a
  // camera this time, so a missing one can't be what keeps the object in place.
  SetScreen(0, 0);
  MainCamera();
  go = Anchored({1, 2, 3}, [](GUIAnchor2& a) {
    a.anchor.top = true;
    a.scale = GUIAnchor2::eScaleType::ORTH_ALL;
  });
  Vector3 p = go->transform()->position(), s = go->transform()->localScale();
  EXPECT_TRUE(std::isfinite(p.y) && std::isfinite(s.x));
  EXPECT_EQ(p, Vector3(1, 2, 3));
}

TEST_F(AnchorTest, AnchorMultiResolutionPlacesOnTheScreensAnchorPoints) {
  SetScreen(1080, 1920);
  MainCamera(5.f, {0.5f, -0.5f});
  // The fields may be set after the component is created, because the position is read only after
  // the frame. The object starts at depth 7 so the last check can tell that z is kept.
  auto place = [](AnchorMultiResolution::ScreenAnchor anchor) {
    auto* go = rt::GameObject::CreateWith<AnchorMultiResolution>("Corner");
    go->transform()->SetPosition({0, 0, 7});
    auto* a = go->GetComponent<AnchorMultiResolution>();
    a->anchor = anchor;
    a->pixelInsetX = a->pixelInsetY = 100;
    Frame();
    return go;
  };
  rt::GameObject* br = place(AnchorMultiResolution::ScreenAnchor::BottomRight);
  auto* a = br->GetComponent<AnchorMultiResolution>();
  // World units per screen pixel: the camera shows 2 * 5 units over 1920 pixels, which is 5 / 960
  // = 0.0052083.
  EXPECT_NEAR(a->pixelFactor, 5.f / 960.f, 1e-7f);
  Vector3 p = br->transform()->position();
  // Half the width is 540 pixels or 2.8125 units, and the inset of 100 pixels is 0.5208333, which
  // leaves 2.2916667. Vertically it is 5 - 0.5208333 = 4.4791667. The camera's own offset of (0.5,
  // -0.5) is taken off first, so these are distances from the screen's centre.
  EXPECT_NEAR(p.x - 0.5f, 2.2916667f, 1e-5f);
  EXPECT_NEAR(p.y + 0.5f, -4.4791667f, 1e-5f);
  EXPECT_FLOAT_EQ(p.z, 7.f) << "its own depth";
  Vector3 tl = place(AnchorMultiResolution::ScreenAnchor::TopLeft)->transform()->position();
  EXPECT_NEAR(tl.x - 0.5f, -2.2916667f, 1e-5f);
  EXPECT_NEAR(tl.y + 0.5f, 4.4791667f, 1e-5f);
}

TEST_F(AnchorTest, AnchorMultiResolutionWithoutMainCameraLogsAndStays) {
  SetScreen(1080, 1920);
  rt::LogCapture log;
  auto* go = rt::GameObject::CreateWith<AnchorMultiResolution>("Corner");
  go->transform()->SetPosition({1, 2, 3});
  Frame();
  EXPECT_TRUE(log.Contains("Main Camera not found."));
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(AnchorTest, AnchorPositionMovesOnlyOnTallScreens) {
  // An upper anchor moves the object down and a lower one moves it up, towards the middle. A
  // middle anchor has no direction to move in, and 3:4 is not tall enough, so both of those rows
  // keep the local position.
  struct Case {
    int w, h;
    rt::tk::Anchor point;
    bool moves;
    float sign;
  } cases[] = {
      {900, 1950, rt::tk::Anchor::UpperCenter, true, -1.f},
      {900, 1950, rt::tk::Anchor::LowerLeft, true, 1.f},
      {900, 1950, rt::tk::Anchor::MiddleCenter, false, 0.f},
      {768, 1024, rt::tk::Anchor::UpperCenter, false, 0.f},
  };
  for (const Case& c : cases) {
    rt::ResetAll();
    SetScreen(c.w, c.h);
    rt::tk::Camera* cam = ToolkitCamera(640, 960);
    cam->orthographicPixelsPerMeter = 1.f;  // one world unit per native pixel
    // The matrix has to be recomputed after the pixels per meter change, since the expected height
    // is read from the camera's extents.
    cam->UpdateCameraMatrix();
    auto* anchor = rt::GameObject::CreateWith<rt::tk::CameraAnchor>("Anchor")->GetComponent<rt::tk::CameraAnchor>();
    anchor->anchorPoint = c.point;
    rt::GameObject* go = nullptr;
    rt::BuildThenWake([&] {
      go = rt::GameObject::Create("Bar", anchor->transform());
      go->transform()->SetLocalPosition({5, 5, 5});
      auto* ap = go->AddComponent<AnchorPosition>();
      ap->spriteCam = cam;
      ap->anchor = anchor;
    });
    float height = cam->ScreenExtents().height;
    // A move replaces the whole local position, so x and z go from 5 to 0 as well. The distance is
    // half of the visible height less 20.
    Vector3 expected = c.moves ? Vector3(0, c.sign * (height - 20.f) * 0.5f, 0) : Vector3(5, 5, 5);
    EXPECT_EQ(go->transform()->localPosition(), expected) << c.w << "x" << c.h << " anchor " << static_cast<int>(c.point);
  }
}

class StretcherTest : public WidgetTest {
 protected:
  // Setup can run on a live object here, because the stretching is looked at only after the frame
  // that follows.
  template <class Setup>
  static Stretcher* Stretch(Setup setup) {
    auto* go = rt::GameObject::Create("Stretched");
    auto* s = go->AddComponent<Stretcher>();
    setup(*go, *s);
    Frame();
    return s;
  }
};

TEST_F(StretcherTest, APlainSpriteIsScaledToTheVisibleArea) {
  SetScreen(640, 960);
  rt::tk::Camera* cam = ToolkitCamera(640, 960);  // 6.4 x 9.6 units at 100 pixels per unit
  Stretcher* s = Stretch([&](rt::GameObject& go, Stretcher& st) {
    // The object's own scale of 3 must be gone afterwards. The size goes into the sprite's scale,
    // and a leftover 3 would multiply it.
    go.transform()->SetLocalScale({3, 3, 3});
    go.AddComponent<rt::tk::Sprite>()->SetSprite(Boxes(), 0);
    st.cam = cam;
  });
  auto* sprite = s->GetComponent<rt::tk::Sprite>();
  EXPECT_EQ(s->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_NEAR(sprite->scale().x, 6.4f, 1e-4f);
  EXPECT_NEAR(sprite->scale().y, 9.6f, 1e-4f);
}

TEST_F(StretcherTest, SlicedDimensionsFollowTheFitModeAndSide) {
  using Side = Stretcher::STRETCH_SIDE;
  using rt::tk::AutoScaleMode;
  // Native 640 x 960 on a 1080 x 2160 screen; the sprite starts at 100 x 50 pixels.
  struct Case {
    // The fit mode decides the visible size in native pixels. FitHeight keeps 960 high and gives
    // 1080 * 960 / 2160 = 480 wide; FitWidth keeps 640 wide and gives 2160 * 640 / 1080 = 1280
    // high. FitVisible leaves the sprite at 100 x 50.
    AutoScaleMode mode;
    Side side;
    // Stretching sideways with this flag scales the height by the same factor: 480 / 100 * 50 =
    // 240, or 640 / 100 * 50 = 320. With BOTH each axis takes the visible size whatever the flag
    // says. Upwards the width stays 100 in either case, and FitWidth without the flag changes
    // nothing.
    bool rateMaintain;
    rt::Vector2 expected;
  } cases[] = {
      {AutoScaleMode::FitHeight, Side::VIRTICAL, true, {100, 960}},
      {AutoScaleMode::FitHeight, Side::HORIZONTAL, true, {480, 240}},
      {AutoScaleMode::FitHeight, Side::HORIZONTAL, false, {480, 50}},
      {AutoScaleMode::FitHeight, Side::BOTH, true, {480, 960}},
      {AutoScaleMode::FitWidth, Side::VIRTICAL, true, {100, 1280}},
      {AutoScaleMode::FitWidth, Side::VIRTICAL, false, {100, 50}},
      {AutoScaleMode::FitWidth, Side::HORIZONTAL, true, {640, 320}},
      {AutoScaleMode::FitWidth, Side::BOTH, false, {640, 1280}},
      {AutoScaleMode::FitVisible, Side::BOTH, true, {100, 50}},
  };
  SetScreen(1080, 2160);
  rt::tk::Camera* cam = ToolkitCamera(640, 960);
  for (const Case& c : cases) {
    // All rows share one camera, so the mode has to be switched before the next Stretcher is
    // built.
    cam->resolutionOverride[0].autoScaleMode = c.mode;
    Stretcher* s = Stretch([&](rt::GameObject& go, Stretcher& st) {
      auto* sliced = go.AddComponent<rt::tk::SlicedSprite>();
      sliced->SetSprite(Boxes(), 0);
      sliced->SetDimensions({100, 50});
      st.cam = cam;
      st.side = c.side;
      st.rateMaintain = c.rateMaintain;
    });
    rt::Vector2 d = s->GetComponent<rt::tk::SlicedSprite>()->dimensions();
    EXPECT_NEAR(d.x, c.expected.x, 1e-3f) << static_cast<int>(c.mode) << " side " << static_cast<int>(c.side);
    EXPECT_NEAR(d.y, c.expected.y, 1e-3f) << static_cast<int>(c.mode) << " side " << static_cast<int>(c.side)
                                          << " keep " << c.rateMaintain;
  }
}

TEST_F(StretcherTest, NothingWithoutARendererAndOnlyDimensionsAreReflected) {
  SetScreen(640, 960);
  rt::tk::Camera* cam = ToolkitCamera(640, 960);
  Stretcher* s = Stretch([&](rt::GameObject& go, Stretcher& st) {
    go.transform()->SetLocalScale({2, 2, 2});
    st.cam = cam;
  });
  EXPECT_EQ(s->transform()->localScale(), Vector3(2, 2, 2));
  auto* sliced = s->gameObject()->AddComponent<rt::tk::SlicedSprite>();
  sliced->SetDimensions({30, 40});
  EXPECT_EQ(Stretcher::GetPropValue(sliced, "dimensions"), rt::Vector2(30, 40));
  // A property name it doesn't know reads as zero instead of failing.
  EXPECT_EQ(Stretcher::GetPropValue(sliced, "colour"), rt::Vector2(0, 0));
  // The target is the Stretcher itself, which has no dimensions. The call must do nothing, and
  // must not reach the sliced sprite on the same object.
  Stretcher::SetPropValue(s, "dimensions", {1, 1});
  EXPECT_EQ(sliced->dimensions(), rt::Vector2(30, 40));
}

}  // namespace
