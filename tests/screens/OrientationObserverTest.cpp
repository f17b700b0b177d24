/*
 * Checks how a device's orientation becomes a layout: the observer sets the toolkit camera's
 * native resolution and reports a change twice, through the static onChange event and through a
 * message that the screen handler records. The observer tests set up the screen first, then create
 * the observer, because it reads the screen while it is being created, and then step frames to let
 * a waiting report come out. The lock tests put a recording Java host underneath to answer the
 * device's rotation lock. The last test is separate and checks where an object lands inside the
 * safe area.
 */
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "framework/platform/AndroidExt.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "screens/layout/OrientationObserver.h"
#include "screens/layout/SafeAreaController.h"

RT_MESSAGES(WidgetTestScreenHandler, {"OnOrientationChanged", &WidgetTestScreenHandler::OnOrientationChanged});

namespace {

using rt::ScreenOrientation;

class OrientationObserverTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The camera starts at 320 x 480, which is neither layout's resolution (640 x 960 or 960 x
    // 640), so a test can tell an untouched camera from one that was set.
    cam = ToolkitCamera(320, 480);
    handler = EnterScreen();
    // The event is static, so the listener can be in place before any observer exists and would
    // also catch a report sent during creation.
    OrientationObserver::onChange.AddListener([this](ScreenOrientation o) { events.push_back(o); });
  }
  // Call SetScreen before this: the resolution and the lock are already settled when it returns,
  // without a frame.
  OrientationObserver* Observe() { return rt::GameObject::CreateWith<OrientationObserver>("Observer")->GetComponent<OrientationObserver>(); }
  rt::Vector2 Native() const { return cam->NativeResolution(); }

  rt::tk::Camera* cam = nullptr;
  WidgetTestScreenHandler* handler = nullptr;
  std::vector<ScreenOrientation> events;
};

TEST_F(OrientationObserverTest, PortraitStartSetsTheDesignResolutionAndSendsNothing) {
  SetScreen(720, 1280);
  Observe();
  EXPECT_EQ(Native(), rt::Vector2(640, 960)) << "set at creation, not at the first frame";
  Frames(5);
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::Portrait);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(handler->orientations.empty());
}

// The resolution and the report come at different times. The layout changes on the first frame,
// but listeners hear of it only once the screen's real size agrees, so that they don't lay
// themselves out against the old shape.
TEST_F(OrientationObserverTest, LandscapeStartReportsOneFrameAfterTheScreenIsWiderThanHigh) {
  // The device says landscape right; the screen has not turned yet.
  SetScreen(720, 1280, ScreenOrientation::LandscapeRight);
  Observe();
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::LandscapeRight) << "the screen's own value first";
  EXPECT_EQ(Native(), rt::Vector2(320, 480)) << "landscape right is not a layout: the asset setting stays";
  // This frame folds landscape right into landscape left, the one landscape value that has a
  // layout, and swaps the resolution to 960 x 640.
  Frame();
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Native(), rt::Vector2(960, 640));
  Frames(3);
  EXPECT_TRUE(events.empty()) << "the screen is still higher than wide";
  rt::Screen::SetSize(1280, 720);
  Frame();
  EXPECT_TRUE(events.empty()) << "the frame that first sees the new shape";
  Frame();
  EXPECT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft});
  EXPECT_EQ(handler->orientations, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft});
  // Extra frames show that the wait ends with its report and doesn't repeat it.
  Frames(3);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(OrientationObserverTest, AChangeOvertakenBeforeTheScreenTurnedNeverReportsLate) {
  SetScreen(720, 1280);
  Observe();
  rt::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();  // the change to landscape starts; the screen has not turned
  rt::Screen::SetOrientation(ScreenOrientation::Portrait);
  // Portrait is reported although no landscape report came before it, so listeners can get the
  // value they already had.
  Frames(2);  // turned back before it did: the screen is still portrait, so that change is done at once
  EXPECT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::Portrait});
  // The screen passes through a landscape shape on its way.
  rt::Screen::SetSize(1280, 720);
  // Three frames of landscape shape are more than the two a live wait needs to report, so a check
  // left over from the first change would show up here.
  Frames(3);
  rt::Screen::SetSize(720, 1280);
  Frames(2);
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(events, std::vector<ScreenOrientation>{ScreenOrientation::Portrait}) << "the landscape check was superseded";
  EXPECT_EQ(handler->orientations, events);
}

TEST_F(OrientationObserverTest, InheritedToolkitCameraTakesTheResolution) {
  auto* shared = rt::GameObject::CreateWith<rt::tk::Camera>("SharedConfig")->GetComponent<rt::tk::Camera>();
  cam->SetInheritConfig(shared);
  // 111 is a marker: it would be overwritten if the observer wrote to the main camera instead of
  // the one it inherits from.
  cam->nativeResolutionWidth = 111;
  SetScreen(720, 1280);
  Observe();
  EXPECT_EQ(shared->nativeResolutionWidth, 640);
  EXPECT_EQ(shared->nativeResolutionHeight, 960);
  EXPECT_EQ(cam->nativeResolutionWidth, 111) << "the main camera's own setting is not the one used";
}

// No observer is created, as the static query reads the screen's settings directly. The size stays
// 720 x 1280 throughout, so the answer turns on the flags alone: one allowed landscape side is
// enough to stop it being portrait.
TEST_F(OrientationObserverTest, AutoRotationFollowsTheAllowedRotations) {
  SetScreen(720, 1280, ScreenOrientation::AutoRotation);
  rt::Screen::autorotateToLandscapeLeft = false;
  rt::Screen::autorotateToLandscapeRight = false;
  EXPECT_TRUE(OrientationObserver::IsPortrate());
  rt::Screen::autorotateToLandscapeRight = true;
  EXPECT_FALSE(OrientationObserver::IsPortrate());
}

class RotationLockTest : public OrientationObserverTest {
 protected:
  void SetUp() override {
    OrientationObserverTest::SetUp();
    host = rt::android::RecordingJavaHost::Create();
    scoped = std::make_unique<rt::android::ScopedJavaHost>(host);
  }
  void TearDown() override {
    // The recording host goes before the base class cleans up, so that cleanup runs without it.
    // Resetting again after a test has already done so does nothing.
    scoped.reset();
    OrientationObserverTest::TearDown();
  }
  // Changes only what the next host call answers. The observer notices when it is created or when
  // the application's focus changes.
  void Lock(bool on) { host->Returns(Pallomir::Native::AndroidExt::kPluginClass, "isRotationLock", on); }
  // True when all four flags equal the argument, so AllRotations(false) means that no rotation is
  // allowed. A mixture fails both ways.
  static bool AllRotations(bool allowed) {
    using rt::Screen;
    return Screen::autorotateToPortrait == allowed && Screen::autorotateToPortraitUpsideDown == allowed &&
           Screen::autorotateToLandscapeLeft == allowed && Screen::autorotateToLandscapeRight == allowed;
  }
  std::shared_ptr<rt::android::RecordingJavaHost> host;
  std::unique_ptr<rt::android::ScopedJavaHost> scoped;
};

TEST_F(RotationLockTest, TheLockForcesPortraitAndRefusesUnlocking) {
  Lock(true);
  SetScreen(1280, 720, ScreenOrientation::LandscapeLeft);
  Observe();
  EXPECT_TRUE(OrientationObserver::androidLock());
  EXPECT_EQ(rt::Screen::orientation(), ScreenOrientation::Portrait) << "the screen is turned to portrait";
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::Portrait);
  EXPECT_TRUE(AllRotations(false));
  EXPECT_EQ(Native(), rt::Vector2(640, 960));

  rt::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(OrientationObserver::IsPortrate()) << "whatever the screen reports";
  // Had the unlock gone through, the flags would be true and the orientation AutoRotation. The
  // landscape value set by hand above must survive as well.
  OrientationObserver::OrientationLock(false);
  EXPECT_TRUE(AllRotations(false)) << "unlocking is ignored while the device lock is on";
  EXPECT_EQ(rt::Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(RotationLockTest, TheLockTurningOffOnFocusAllowsEveryRotationAgain) {
  Lock(true);
  SetScreen(720, 1280);
  Observe();
  ASSERT_TRUE(AllRotations(false));
  Lock(false);
  // Losing focus is enough to ask the host again; the failing-call test below does the same by
  // gaining it.
  rt::Application::Focus(false);
  EXPECT_FALSE(OrientationObserver::androidLock());
  EXPECT_TRUE(AllRotations(true));
  EXPECT_EQ(rt::Screen::orientation(), ScreenOrientation::AutoRotation);
}

TEST_F(RotationLockTest, AFailingHostCallChangesNothing) {
  Lock(true);
  SetScreen(720, 1280);
  Observe();
  // The throw replaces the earlier answer. The lock was on before, so falling back to "not locked"
  // would be caught by the checks below.
  host->Throws(Pallomir::Native::AndroidExt::kPluginClass, "isRotationLock", "java.lang.NoSuchMethodError: isRotationLock");
  rt::LogCapture log;
  rt::Application::Focus(true);
  EXPECT_TRUE(OrientationObserver::androidLock());
  EXPECT_TRUE(AllRotations(false));
  EXPECT_TRUE(log.Contains("NoSuchMethodError"));
}

TEST_F(RotationLockTest, OffAndroidTheDeviceIsNeverLocked) {
  // Without a Java host there is nothing to ask. The orientation stays Portrait rather than
  // AutoRotation, which shows that the unlocking path didn't run either.
  scoped.reset();
  SetScreen(720, 1280);
  Observe();
  EXPECT_FALSE(OrientationObserver::androidLock());
  EXPECT_TRUE(AllRotations(true)) << "nothing was locked or unlocked";
  EXPECT_EQ(rt::Screen::orientation(), ScreenOrientation::Portrait);
}

class SafeAreaTest : public WidgetTest {};

TEST_F(SafeAreaTest, TheObjectMovesOnlyVerticallyOntoTheChosenEdge) {
  SetScreen(1080, 1920);
  rt::Screen::SetSafeArea({0, 100, 1080, 1720});  // a 100 pixel inset at the bottom, 100 at the top
  rt::Camera* camera = MainCamera(9.6f);            // 0.01 units per pixel
  struct Case {
    SafeAreaController::Anchor anchor;
    // The 100 pixel insets are 1 unit each, so the expected heights are -8.6 and 8.6.
    float worldY;
  } cases[] = {{SafeAreaController::Anchor::BOTTOM, -9.6f + 1.f}, {SafeAreaController::Anchor::TOP, 9.6f - 1.f}};
  for (const Case& c : cases) {
    auto* parent = rt::GameObject::Create("Panel");
    // The parent is off the origin so that world and local heights differ: for the bottom edge the
    // local y has to become -8.6 - 2 = -10.6.
    parent->transform()->SetPosition({0.5f, 2.f, 0.f});
    rt::GameObject* go = nullptr;
    // The camera and anchor must be set before the component wakes, because no frame is stepped
    // before the position is checked.
    rt::BuildThenWake([&] {
      go = rt::GameObject::Create("Bar", parent->transform());
      go->transform()->SetLocalPosition({1.f, 0.f, 3.f});
      auto* safe = go->AddComponent<SafeAreaController>();
      safe->cam = camera;
      safe->anchor = c.anchor;
    });
    rt::Vector3 local = go->transform()->localPosition();
    EXPECT_NEAR(go->transform()->position().y, c.worldY, 1e-4f);
    EXPECT_FLOAT_EQ(local.x, 1.f);
    EXPECT_FLOAT_EQ(local.z, 3.f);
  }
}

}  // namespace
