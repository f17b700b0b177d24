/*
 * Checks that the toolkit camera turns a native resolution and a scale mode into world extents,
 * and that the engine camera on the same object shows those extents. Make builds such a pair on a
 * 1080x1920 screen, and the tests then change settings and read the extents again. Further tests
 * cover settings inherited from another camera and anchors placed relative to the extents.
 */
#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/Camera.h"

namespace {

using rt::tk::AutoScaleMode;

class ToolkitCameraTest : public RuntimeTest {
 protected:
  // The size is set after the base reset so that the reset cannot undo it; TearDown goes in the
  // reverse order.
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(1080, 1920);
  }
  void TearDown() override {
    rt::Screen::SetSize(640, 960);
    RuntimeTest::TearDown();
  }
  // The mode must be in place before UpdateCameraMatrix, which applies it to the engine camera.
  rt::tk::Camera* Make(const char* name, AutoScaleMode mode) {
    auto* go = rt::GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -10});
    go->AddComponent<rt::Camera>();
    auto* cam = go->AddComponent<rt::tk::Camera>();
    cam->resolutionOverride[0].autoScaleMode = mode;
    cam->UpdateCameraMatrix();
    return cam;
  }
};

TEST_F(ToolkitCameraTest, ANativeResolutionOf640x960FillsA1080x1920ScreenByItsFitMode) {
  // Expected extents in world units. FitHeight shows 9.6 up and 9.6 x 9 / 16 = 5.4 across.
  // FitVisible takes the smaller of the scales 1080 / 640 = 1.6875 and 1920 / 960 = 2, so here it
  // equals FitWidth. None maps screen pixels directly: 1080 / 100 = 10.8.
  struct Case {
    AutoScaleMode mode;
    float width, height;
  };
  // 100 pixels to a unit: fit width shows all 640 native pixels across and 640 x 16 / 9 up.
  for (Case c : {Case{AutoScaleMode::FitWidth, 6.4f, 6.4f * 1920.f / 1080.f}, Case{AutoScaleMode::FitHeight, 9.6f * 1080.f / 1920.f, 9.6f},
                 Case{AutoScaleMode::FitVisible, 6.4f, 6.4f * 1920.f / 1080.f}, Case{AutoScaleMode::StretchToFit, 6.4f, 9.6f},
                 Case{AutoScaleMode::None, 10.8f, 19.2f}}) {
    auto* cam = Make("cam", c.mode);
    rt::Rect e = cam->ScreenExtents();
    EXPECT_NEAR(e.width, c.width, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(e.height, c.height, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(e.x, -c.width / 2, 1e-4f) << "centred origin";
    EXPECT_NEAR(cam->hostCamera()->orthographicSize, c.height / 2, 1e-4f);
    // The engine camera now shows exactly the extents.
    rt::Vector3 topRight = cam->hostCamera()->ScreenToWorldPoint({1080, 1920, 10});
    // StretchToFit is the telling case: half its height is 4.8, which at the screen's own aspect
    // would give 2.7 across, but 3.2 is expected. The projection must therefore scale the axes
    // separately.
    EXPECT_NEAR(topRight.x, c.width / 2, 1e-3f);
    EXPECT_NEAR(topRight.y, c.height / 2, 1e-3f);
    // No frame is stepped in this loop, so the object is destroyed at once, before the next camera
    // is made.
    rt::DestroyImmediate(cam->gameObject());
  }
  auto* cam = Make("cam", AutoScaleMode::FitWidth);
  EXPECT_NEAR(cam->NativeScreenExtents().height, 9.6f, 1e-5f);
  cam->orthographicOrigin = rt::tk::CameraOrigin::BottomLeft;
  EXPECT_EQ(cam->ScreenExtents().x, 0.f);
  EXPECT_EQ(cam->ScreenExtents().y, 0.f);
  // In orthographic-size mode the native height spans twice the size.
  cam->orthographicType = rt::tk::OrthographicType::OrthographicSize;
  cam->orthographicSize = 5;
  // Size 5 gives a native height of 10 and a width of 10 x 640 / 960, about 6.67, which FitWidth
  // keeps.
  EXPECT_NEAR(cam->ScreenExtents().width, 10.f * 640.f / 960.f, 1e-4f);
}

TEST_F(ToolkitCameraTest, AnInheritingCameraReportsAndChangesTheOthersConfiguration) {
  auto* a = Make("a", AutoScaleMode::FitHeight);
  auto* b = Make("b", AutoScaleMode::FitWidth);
  b->SetInheritConfig(a);
  EXPECT_EQ(b->SettingsRoot(), a);
  EXPECT_EQ(b->ScreenExtents(), a->ScreenExtents());
  // With its own FitWidth, b would show about 11.38 up; 9.6 comes from a's FitHeight.
  EXPECT_NEAR(b->ScreenExtents().height, 9.6f, 1e-4f);
  EXPECT_NEAR(b->hostCamera()->orthographicSize, 4.8f, 1e-4f);
  // Turning to landscape through the inheriting camera changes the inherited one.
  b->SetNativeResolution(960, 640);
  EXPECT_EQ(a->nativeResolutionWidth, 960);
  EXPECT_EQ(b->nativeResolutionWidth, 640) << "its own setting is not used while it inherits";
  EXPECT_NEAR(b->ScreenExtents().height, 6.4f, 1e-4f);
  // A loop of inheritance is refused.
  rt::LogCapture log;
  a->SetInheritConfig(b);
  // The refused call leaves a without a parent, so following the chain from b still ends at a.
  EXPECT_EQ(a->inheritConfig(), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "inherit"), 1);
  b->SetNativeResolution(0, 10);
  EXPECT_EQ(log.Count(rt::LogType::Error, "not a resolution"), 1);
}

TEST_F(ToolkitCameraTest, AnAnchorSitsOnItsPointOfTheScreenExtents) {
  auto* cam = Make("cam", AutoScaleMode::FitWidth);
  cam->transform()->SetPosition({1, 2, -10});
  float h = 6.4f * 1920.f / 1080.f;
  struct Case {
    rt::tk::Anchor anchor;
    float x, y;
  };
  for (Case c : {Case{rt::tk::Anchor::UpperRight, 3.2f, h / 2}, Case{rt::tk::Anchor::LowerLeft, -3.2f, -h / 2},
                 Case{rt::tk::Anchor::MiddleCenter, 0, 0}, Case{rt::tk::Anchor::UpperCenter, 0, h / 2}}) {
    auto* go = rt::GameObject::Create("anchor");
    // The depth differs from the camera's -10 so that the last check can show that anchoring
    // leaves z alone.
    go->transform()->SetPosition({0, 0, 5});
    auto* anchor = go->AddComponent<rt::tk::CameraAnchor>();
    anchor->anchorCamera = cam->hostCamera();
    anchor->anchorPoint = c.anchor;
    anchor->anchorOffsetPixels = {10, -20};
    anchor->UpdateTransform();
    rt::Vector3 p = go->transform()->position();
    // Position is camera plus anchor point plus offset, at 100 pixels to a unit. For UpperRight, x
    // is 1 + 3.2 + 0.1 = 4.3.
    EXPECT_NEAR(p.x, 1 + c.x + 0.1f, 1e-4f);
    EXPECT_NEAR(p.y, 2 + c.y - 0.2f, 1e-4f);
    EXPECT_EQ(p.z, 5.f);
  }
}

}  // namespace
