// Layout rectangles, canvases and the canvas scaler.
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"

using namespace rt;
using namespace rt::ui;

namespace {
// Compares each component on its own to within 0.001. The checks are non-fatal, so a mismatch in x
// still lets y, z and the rest of the test report.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}
// The result is used unchecked, so pass only objects that carry a RectTransform, as those from
// CreateUIObject do here.
RectTransform* RT(GameObject* go) { return go->GetComponent<RectTransform>(); }
}  // namespace

class UiLayoutTest : public RuntimeTest {};

TEST_F(UiLayoutTest, AnchoredChildrenStretchAndFollowTheirParent) {
  GameObject* parent = CreateUIObject("Parent");
  RT(parent)->SetSizeDelta({400, 300});
  // Stretched over the parent with a 10-unit margin.
  GameObject* fill = CreateUIObject("Fill", parent->transform());
  // With anchors apart, the size is the anchored span of the parent plus the size delta: 400 - 20
  // = 380 wide, 300 - 20 = 280 high.
  RT(fill)->SetAnchors({0, 0}, {1, 1});
  RT(fill)->SetSizeDelta({-20, -20});
  // Pinned to the parent's top-right corner, 10 units in.
  GameObject* badge = CreateUIObject("Badge", parent->transform());
  RT(badge)->SetAnchors({1, 1}, {1, 1});
  RT(badge)->SetPivot({1, 1});
  RT(badge)->SetSizeDelta({30, 30});
  RT(badge)->SetAnchoredPosition({-10, -10});
  // Stretched across the width only, at the bottom.
  GameObject* bar = CreateUIObject("Bar", parent->transform());
  RT(bar)->SetAnchors({0, 0}, {1, 0});
  RT(bar)->SetPivot({0.5f, 0});
  // The anchors differ in x only, so 0 means the parent's full width, while 40 is the height
  // itself.
  RT(bar)->SetSizeDelta({0, 40});

  EXPECT_FLOAT_EQ(RT(fill)->width(), 380);
  EXPECT_FLOAT_EQ(RT(fill)->height(), 280);
  // The local position is the pivot's, measured from the parent's centred pivot: the corner at
  // (200, 150) less 10 each way.
  ExpectNear(badge->transform()->localPosition(), {190, 140, 0});

  // No Frame() or forced update follows, so the reads below must see the new parent size by
  // themselves.
  RT(parent)->SetSizeDelta({600, 400});
  EXPECT_FLOAT_EQ(RT(fill)->width(), 580);
  EXPECT_FLOAT_EQ(RT(fill)->height(), 380);
  EXPECT_FLOAT_EQ(RT(bar)->width(), 600);
  EXPECT_FLOAT_EQ(RT(bar)->height(), 40);
  // The children's Transforms moved with the parent's edges, their anchored positions unchanged.
  ExpectNear(badge->transform()->localPosition(), {290, 190, 0});
  // The bar's pivot is at its bottom centre, which lies on the parent's bottom edge: -400 / 2 =
  // -200.
  ExpectNear(bar->transform()->localPosition(), {0, -200, 0});
  EXPECT_EQ(RT(badge)->anchoredPosition(), Vector2(-10, -10));
  // Corners run bottom-left, top-left, top-right, bottom-right. The parent is centred on the world
  // origin, so they are half of 580 x 380 to each side.
  auto c = RT(fill)->GetWorldCorners();
  ExpectNear(c[0], {-290, -190, 0});
  ExpectNear(c[2], {290, 190, 0});
}

// Each expected corner is worked out in the holder's space, then scaled and shifted. With the
// centred pivot the left edge is 50 - 0.5 * 200 = -50, which gives 10 + 2 * -50 = -90 in the
// world. With pivot (0, 1) the point (50, 40) is the top-left corner itself.
TEST_F(UiLayoutTest, WorldCornersFollowPivotPositionAndParentTransform) {
  struct Case {
    Vector2 pivot;
    Vector3 bl, tl, tr, br;
  };
  // A 200 x 100 rectangle at anchored position (50, 40) under a parent at (10, 20) scaled by 2.
  const Case cases[] = {
      {{0.5f, 0.5f}, {10 + 2 * -50.f, 20 + 2 * -10.f}, {10 + 2 * -50.f, 20 + 2 * 90.f}, {10 + 2 * 150.f, 20 + 2 * 90.f}, {10 + 2 * 150.f, 20 + 2 * -10.f}},
      {{0, 1}, {10 + 2 * 50.f, 20 + 2 * -60.f}, {10 + 2 * 50.f, 20 + 2 * 40.f}, {10 + 2 * 250.f, 20 + 2 * 40.f}, {10 + 2 * 250.f, 20 + 2 * -60.f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pivot.ToString());
    // A plain object without a rectangle: it counts as zero-size, so the anchored position is
    // measured from its origin.
    GameObject* parent = GameObject::Create("Holder");
    parent->transform()->SetPosition({10, 20, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* go = CreateUIObject("Box", parent->transform());
    RectTransform* r = RT(go);
    r->SetPivot(k.pivot);
    r->SetSizeDelta({200, 100});
    r->SetAnchoredPosition({50, 40});
    auto c = r->GetWorldCorners();
    ExpectNear(c[0], k.bl);
    ExpectNear(c[1], k.tl);
    ExpectNear(c[2], k.tr);
    ExpectNear(c[3], k.br);
    ::rt::Rect wr = r->GetWorldRect();
    // The world rectangle starts at the bottom-left corner, and its size includes the holder's
    // scale: 200 x 100 becomes 400 x 200.
    EXPECT_NEAR(wr.x, k.bl.x, 1e-3f);
    EXPECT_NEAR(wr.y, k.bl.y, 1e-3f);
    EXPECT_NEAR(wr.width, 400, 1e-3f);
    EXPECT_NEAR(wr.height, 200, 1e-3f);
    Destroy(parent);
    Frame();
  }
}

TEST_F(UiLayoutTest, MovingTheTransformMovesTheAnchoredPositionAndReparentingKeepsPlacement) {
  GameObject* parent = CreateUIObject("Parent");
  RT(parent)->SetSizeDelta({300, 300});
  GameObject* child = CreateUIObject("Child", parent->transform());
  RT(child)->SetAnchors({0, 0.5f}, {0, 0.5f});
  RT(child)->SetAnchoredPosition({150, 0});
  ExpectNear(child->transform()->localPosition(), {0, 0, 0});  // left edge (-150) + 150

  // A glide writes the local position; the rectangle takes it as the new anchored position.
  child->transform()->SetLocalPosition({-40, 5, 3});
  // The left edge is at -150, so a local x of -40 is -40 + 150 = 110 from the anchor.
  EXPECT_EQ(RT(child)->anchoredPosition(), Vector2(110, 5));
  // The left edge goes from -150 to -250, and -250 + 110 = -140.
  RT(parent)->SetSizeDelta({500, 300});
  ExpectNear(child->transform()->localPosition(), {-140, 5, 3});  // still 110 from the left edge; z kept

  // A new parent keeps the world placement the reparenting left.
  GameObject* other = CreateUIObject("Other");
  RT(other)->SetSizeDelta({100, 100});
  other->transform()->SetPosition({1000, 0, 0});
  Vector3 before = child->transform()->position();
  child->transform()->SetParent(other->transform());
  ExpectNear(child->transform()->position(), before);
  // Placing again from the anchors shows that the anchored position was converted too. Had it
  // stayed at 110, the child would jump to x = 1000 - 50 + 110 = 1060 instead of staying at -140.
  RT(child)->ForceUpdateRectTransforms();
  ExpectNear(child->transform()->position(), before);
}

TEST_F(UiLayoutTest, ScalerFactorsForTheReferenceResolutions) {
  GameObject* go = GameObject::Create("Canvas");
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  struct Case {
    Vector2 reference, screen;
    CanvasScaler::ScreenMatchMode mode;
    float match, factor;
  };
  using M = CanvasScaler::ScreenMatchMode;
  // About 1.69014 and 1.6875: the screen is slightly wider in shape than the reference, so the two
  // ratios differ.
  const float w = 1920.f / 1136.f, h = 1080.f / 640.f;
  // Expand takes the smaller ratio and Shrink the larger. In the portrait rows the axes swap, so
  // match 0 (width) gives 1080 / 640, which is h.
  const Case cases[] = {
      {{1136, 640}, {1920, 1080}, M::MatchWidthOrHeight, 0.f, w},
      {{1136, 640}, {1920, 1080}, M::MatchWidthOrHeight, 1.f, h},
      {{1136, 640}, {1920, 1080}, M::MatchWidthOrHeight, 0.5f, std::sqrt(w * h)},
      {{1136, 640}, {1920, 1080}, M::Expand, 0.f, h},
      {{1136, 640}, {1920, 1080}, M::Shrink, 0.f, w},
      {{640, 1136}, {1080, 1920}, M::MatchWidthOrHeight, 0.f, h},
      {{640, 1136}, {1080, 1920}, M::MatchWidthOrHeight, 1.f, w},
      // Halfway in log space between x2 and x0.5 is x1.
      {{1000, 1000}, {2000, 500}, M::MatchWidthOrHeight, 0.5f, 1.f},
  };
  for (const Case& k : cases) {
    scaler->referenceResolution = k.reference;
    scaler->screenMatchMode = k.mode;
    scaler->matchWidthOrHeight = k.match;
    // The tolerance must stay well below the 0.0026 between w and h, or the modes could not be
    // told apart. The x2 and x0.5 row separates the geometric mean, 1, from an arithmetic one,
    // 1.25.
    EXPECT_NEAR(scaler->ComputeScaleFactor(k.screen, 160), k.factor, 1e-5f)
        << k.reference.ToString() << " on " << k.screen.ToString() << " mode " << static_cast<int>(k.mode) << " match " << k.match;
  }
  // A zero-size screen gives a neutral factor, not infinity.
  EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({0, 0}, 160), 1.f);
}

TEST_F(UiLayoutTest, OverlayCanvasSpansTheScreenInReferenceUnits) {
  Screen::SetSize(1920, 1080);
  GameObject* go = GameObject::Create("Canvas");
  auto* canvas = go->AddComponent<Canvas>();
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1136, 640};
  // Matching the height alone gives 1080 / 640 = 1.6875, so the panel is 640 units high and about
  // 1137.8 wide, not the reference 1136.
  scaler->matchWidthOrHeight = 1.f;
  GameObject* panel = CreateUIObject("Panel", go->transform());
  RT(panel)->SetAnchors({0, 0}, {1, 1});
  RT(panel)->SetSizeDelta({0, 0});
  GameObject* corner = CreateUIObject("Corner", panel->transform());
  RT(corner)->SetAnchors({0, 1}, {0, 1});
  RT(corner)->SetPivot({0, 1});
  RT(corner)->SetSizeDelta({100, 50});
  // Lays the canvas out at once, without waiting for a frame.
  Canvas::ForceUpdateCanvases();

  EXPECT_NEAR(canvas->scaleFactor(), 1.6875f, 1e-5f);
  EXPECT_NEAR(RT(panel)->height(), 640.f, 1e-3f);
  EXPECT_NEAR(RT(panel)->width(), 1920.f / 1.6875f, 1e-3f);
  auto c = RT(panel)->GetWorldCorners();
  // An overlay canvas has its world origin at the screen's lower-left corner, and one world unit
  // is one pixel.
  ExpectNear(c[0], {0, 0, 0});
  ExpectNear(c[2], {1920, 1080, 0});
  // 100 x 50 reference units at the top-left are 168.75 x 84.375 pixels.
  auto k = RT(corner)->GetWorldCorners();
  ExpectNear(k[1], {0, 1080, 0});
  ExpectNear(k[3], {168.75f, 1080 - 84.375f, 0});

  // The screen turns: the next update re-lays the canvas.
  Screen::SetSize(1080, 1920);
  // The factor becomes 1920 / 640 = 3, so the panel is 360 x 640 units and still covers all 1080 x
  // 1920 pixels.
  Frame();
  EXPECT_NEAR(RT(panel)->height(), 640.f, 1e-3f);  // still matching the height
  ExpectNear(RT(panel)->GetWorldCorners()[2], {1080, 1920, 0});
}
