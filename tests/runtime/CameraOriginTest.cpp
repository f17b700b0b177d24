// A toolkit camera with its origin at the bottom-left must draw, convert and hit-test that way, not
// only report it in its extents; a centred one stays centred on its position.
#include "DrawFixture.h"
#include "runtime/physics/Physics.h"
#include "runtime/tk/Camera.h"

namespace {

using rt::Color32;
using rt::Vector3;
using rt::tk::CameraOrigin;

class CameraOriginTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    rt::Screen::SetSize(640, 960);
  }
  // A toolkit camera at the world origin (10 units back), native 640 x 960 at 100 pixels a unit.
  rt::tk::Camera* MakeToolkitCamera(CameraOrigin origin) {
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    auto* host = go->AddComponent<rt::Camera>();
    host->backgroundColor = rt::Color::black();
    auto* cam = go->AddComponent<rt::tk::Camera>();
    cam->nativeResolutionWidth = 640;
    cam->nativeResolutionHeight = 960;
    cam->orthographicOrigin = origin;
    cam->UpdateCameraMatrix();
    return cam;
  }
  static void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
  }
};

TEST_F(CameraOriginTest, ConversionsAndProjectionFollowTheOrigin) {
  struct Case {
    CameraOrigin origin;
    Vector3 screenOfWorldOrigin;   // where world (0, 0) lands
    Vector3 worldOfTopRightPixel;  // what the screen's top-right corner shows
  };
  for (Case c : {Case{CameraOrigin::BottomLeft, {0, 0, 10}, {6.4f, 9.6f, 0}},
                 Case{CameraOrigin::Center, {320, 480, 10}, {3.2f, 4.8f, 0}}}) {
    auto* cam = MakeToolkitCamera(c.origin);
    rt::Camera* host = cam->hostCamera();
    float texel = cam->WorldPerNativePixel();
    ASSERT_FLOAT_EQ(texel, 0.01f);
    const char* name = c.origin == CameraOrigin::BottomLeft ? "bottom-left" : "centre";

    ExpectNear(host->WorldToScreenPoint({0, 0, 0}), c.screenOfWorldOrigin, name);
    ExpectNear(host->ScreenToWorldPoint({640, 960, 10}), c.worldOfTopRightPixel, name);
    if (c.origin == CameraOrigin::BottomLeft)
      ExpectNear(host->WorldToScreenPoint({640 * texel, 960 * texel, 0}), {640, 960, 10}, "the native rectangle's top-right corner");
    ExpectNear(host->WorldToViewportPoint(c.worldOfTopRightPixel), {1, 1, 10}, name);
    // Round trips through the viewport and the screen.
    for (Vector3 p : {Vector3{1.5f, 2.f, 0}, Vector3{-0.7f, 8.f, 3.f}}) {
      ExpectNear(host->ScreenToWorldPoint(host->WorldToScreenPoint(p)), p, name);
      ExpectNear(host->ViewportToWorldPoint(host->WorldToViewportPoint(p)), p, name);
    }
    // The projection maps the view's corners to the clip square.
    rt::Matrix4x4 clip = host->projectionMatrix() * host->worldToCameraMatrix();
    rt::Vector3 lowerLeft = clip.MultiplyPoint(host->ScreenToWorldPoint({0, 0, 10}));
    rt::Vector3 upperRight = clip.MultiplyPoint(host->ScreenToWorldPoint({640, 960, 10}));
    EXPECT_NEAR(lowerLeft.x, -1.f, 1e-4f) << name;
    EXPECT_NEAR(lowerLeft.y, -1.f, 1e-4f) << name;
    EXPECT_NEAR(upperRight.x, 1.f, 1e-4f) << name;
    EXPECT_NEAR(upperRight.y, 1.f, 1e-4f) << name;
    rt::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraOriginTest, ASpriteAtTheOriginIsDrawnWhereTheOriginIs) {
  const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
  // A unit square centred on the origin, and a small one near the top-right of a bottom-left view,
  // which a view centred on the camera would cull.
  MakeSquare("origin", rt::Color::red(), {0, 0, 0});
  MakeSquare("corner", rt::Color::green(), {6.0f, 9.2f, 0}, 0.4f);

  auto* cam = MakeToolkitCamera(CameraOrigin::BottomLeft);
  auto shot = Screenshot();
  ASSERT_EQ(shot->width(), 640);
  ASSERT_EQ(shot->height(), 960);
  EXPECT_TRUE(Near(shot->GetPixel(0, 0), red)) << "the square's upper-right quarter fills the bottom-left corner";
  EXPECT_TRUE(Near(shot->GetPixel(45, 45), red));
  EXPECT_TRUE(Near(shot->GetPixel(55, 55), black));
  EXPECT_TRUE(Near(shot->GetPixel(320, 480), black));
  EXPECT_TRUE(Near(shot->GetPixel(600, 920), green)) << "inside the shifted view: not culled";

  // The same scene through a centred camera.
  cam->orthographicOrigin = CameraOrigin::Center;
  cam->UpdateCameraMatrix();
  shot = Screenshot();
  EXPECT_TRUE(Near(shot->GetPixel(320, 480), red));
  EXPECT_TRUE(Near(shot->GetPixel(275, 435), red));
  EXPECT_TRUE(Near(shot->GetPixel(10, 10), black));
  EXPECT_TRUE(Near(shot->GetPixel(600, 920), black));
}

TEST_F(CameraOriginTest, ARayThroughTheBottomLeftPixelHitsAColliderAtTheOrigin) {
  auto* box = rt::GameObject::Create("box")->AddComponent<rt::BoxCollider>();
  box->size = {0.1f, 0.1f, 0.1f};
  auto* cam = MakeToolkitCamera(CameraOrigin::BottomLeft);
  rt::RaycastHit hit;
  ASSERT_TRUE(rt::Physics::Raycast(cam->hostCamera()->ScreenPointToRay({0.5f, 0.5f, 0}), hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_FALSE(rt::Physics::Raycast(cam->hostCamera()->ScreenPointToRay({320, 480, 0}), hit)) << "the centre shows (3.2, 4.8)";

  cam->orthographicOrigin = CameraOrigin::Center;
  cam->UpdateCameraMatrix();
  EXPECT_FALSE(rt::Physics::Raycast(cam->hostCamera()->ScreenPointToRay({0.5f, 0.5f, 0}), hit));
  ASSERT_TRUE(rt::Physics::Raycast(cam->hostCamera()->ScreenPointToRay({320, 480, 0}), hit));
  EXPECT_EQ(hit.collider, box);
}

TEST_F(CameraOriginTest, AnInheritingCameraTakesTheOriginAndAnchorsStayOnTheirCorners) {
  auto* root = MakeToolkitCamera(CameraOrigin::BottomLeft);
  auto* go = rt::GameObject::Create("second");
  go->transform()->SetPosition({0, 0, -10});
  go->AddComponent<rt::Camera>();
  auto* second = go->AddComponent<rt::tk::Camera>();
  second->orthographicOrigin = CameraOrigin::Center;
  second->SetInheritConfig(root);
  ExpectNear(second->hostCamera()->WorldToScreenPoint({0, 0, 0}), {0, 0, 10}, "the inherited origin applies");

  // The upper-right anchor of a bottom-left camera sits on the screen's upper-right corner.
  auto* anchor = rt::GameObject::Create("anchor")->AddComponent<rt::tk::CameraAnchor>();
  anchor->anchorCamera = root->hostCamera();
  anchor->anchorPoint = rt::tk::Anchor::UpperRight;
  anchor->UpdateTransform();
  ExpectNear(root->hostCamera()->WorldToScreenPoint(anchor->transform()->position()), {640, 960, 10}, "anchor");

  // A plain camera moved off-centre by hand anchors to its shifted view too.
  auto* plain = rt::GameObject::Create("plain")->AddComponent<rt::Camera>();
  plain->transform()->SetPosition({0, 0, -10});
  plain->orthographicSize = 4.8f;
  plain->viewOffset = {3.2f, 4.8f};
  anchor->anchorCamera = plain;
  anchor->anchorPoint = rt::tk::Anchor::LowerLeft;
  anchor->UpdateTransform();
  ExpectNear(anchor->transform()->position(), {0, 0, 0}, "plain camera's lower-left");
}

}  // namespace
