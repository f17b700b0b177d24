/*
 * These tests pin down how an orthographic camera maps between world, screen and viewport space,
 * and how the set of live cameras is ordered. The fixture builds tagged cameras ten units behind
 * the origin, and the tests resize the shared screen before asking them to convert points.
 */
#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"

namespace {

class CameraTest : public RuntimeTest {
 protected:
  void TearDown() override {
    // The size is set through a static call and is not tied to a camera object, so it is put back
    // to a fixed value before the base fixture tears down.
    rt::Screen::SetSize(640, 960);
    RuntimeTest::TearDown();
  }
  rt::Camera* MakeCamera(float size) {
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = size;
    return cam;
  }
};

struct ScreenCase {
  int w, h;
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTripOnSeveralScreens) {
  for (ScreenCase s : {ScreenCase{640, 960}, ScreenCase{1080, 1920}}) {
    rt::Screen::SetSize(s.w, s.h);
    auto* cam = MakeCamera(4.8f);
    EXPECT_EQ(rt::Camera::main(), cam);
    // At 640 by 960 with half height 4.8, one world unit is 960 / 9.6 = 100 pixels, so y = 4.8
    // lands at 480 + 480 = 960.
    rt::Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, s.w / 2.f, 1e-3f);
    EXPECT_NEAR(centre.y, s.h / 2.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f) << "z is the distance in front of the camera";
    rt::Vector3 top = cam->WorldToScreenPoint({0, 4.8f, 0});
    EXPECT_NEAR(top.y, static_cast<float>(s.h), 1e-2f);
    for (rt::Vector3 p : {rt::Vector3{1.5f, -2.f, 0}, rt::Vector3{-3.f, 4.f, 2.f}}) {
      rt::Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(back.x, p.x, 1e-3f);
      EXPECT_NEAR(back.y, p.y, 1e-3f);
      EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
    rt::Vector3 vp = cam->WorldToViewportPoint({0, 4.8f, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, 1.f, 1e-4f);
    rt::Vector3 corner = cam->ViewportToWorldPoint({0, 0, 10});
    EXPECT_NEAR(corner.x, -4.8f * cam->aspect(), 1e-3f);
    EXPECT_NEAR(corner.y, -4.8f, 1e-3f);
    EXPECT_NEAR(corner.z, 0.f, 1e-4f);
    // Three quarters across is half of the right half width, and a quarter up is half way down:
    // -4.8 / 2 = -2.4. The ray starts on the near plane.
    rt::Ray ray = cam->ScreenPointToRay({s.w * 0.75f, s.h * 0.25f, 0});
    EXPECT_NEAR(ray.direction.z, 1.f, 1e-5f);
    EXPECT_NEAR(ray.origin.x, 4.8f * cam->aspect() * 0.5f, 1e-3f);
    EXPECT_NEAR(ray.origin.y, -2.4f, 1e-3f);
    EXPECT_NEAR(ray.origin.z, -10.f + cam->nearClipPlane, 1e-4f);
    // The camera must be gone before the next pass, which expects main() to return its own new
    // camera.
    rt::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, CamerasComeInDepthOrderAndAZeroScreenIsSafe) {
  // The deeper camera is created first, so creation order alone would fail the check on all[0].
  auto* a = MakeCamera(5);
  a->depth = 3;
  auto* b = MakeCamera(5);
  b->depth = -1;
  auto all = rt::Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], b);
  b->SetEnabled(false);
  EXPECT_EQ(rt::Camera::allCameras().size(), 1u);
  rt::Screen::SetSize(0, 0);
  EXPECT_FALSE(a->HasArea());
  rt::Vector3 p = a->ScreenToWorldPoint({10, 10, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
