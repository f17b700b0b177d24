// The banner anchor: an element placed just above the bottom banner (or its offset above the screen's
// bottom edge while the ad manager does not run), re-placed when banners are switched.
#include <gtest/gtest.h>

#include "framework/platform/NativeInterface.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "screens/ScreensFixture.h"
#include "services/ads/AdManager.h"
#include "services/ads/BannerAnchor.h"

namespace {

// A device whose smart banner is 100 pixels high.
struct BannerExt : FakeExt {
  int GetBannerHeightInPixel(const rt::vendor::AdSize&) override { return 100; }
  float GetScreenDPI() override { return 160.f; }
};

class BannerAnchorTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Pallomir::NativeInterface::SetExt(std::make_shared<BannerExt>());
    rt::Screen::SetSize(640, 960);
    rt::Screen::SetDpi(160.f);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::vendor::Services::Install(std::make_shared<rt::vendor::FakeAdNetwork>());
    Pallomir::TaskRunner::Instance();
    screen = AddScreen("Play");
    StartOn("Play");
    cam = Scene::GetCamera(screen->gameObject());
  }
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    rt::ResetAll();
    rt::vendor::Services::ResetToDesktop();
    ScreensTest::TearDown();
  }
  BannerAnchor* Anchor(const char* name, float offsetMilli) {
    auto* go = rt::GameObject::Create(name, screen->transform());
    go->transform()->SetPosition({cam->transform()->position().x + 1.f, 3.f, 0.f});
    auto* a = go->AddComponent<BannerAnchor>();
    a->offsetMilli = offsetMilli;
    return a;
  }
  // World units per screen pixel of the screen's camera, and its bottom edge.
  float PerPixel() const { return 2.f * cam->orthographicSize / 960.f; }
  float Bottom() const { return cam->transform()->position().y - cam->orthographicSize; }

  TestScreen* screen = nullptr;
  rt::Camera* cam = nullptr;
};

TEST_F(BannerAnchorTest, AnElementSitsJustAboveTheBannerWhileTheManagerRuns) {
  BannerAnchor* a = Anchor("button", 5.f);
  float x = a->transform()->position().x;
  Frame();  // placed one frame after it is enabled
  float offset = 5.f * 160.f / 25.4f * PerPixel();
  EXPECT_NEAR(a->transform()->position().y, Bottom() + offset, 1e-3);  // no manager: the offset alone
  EXPECT_FLOAT_EQ(a->transform()->position().x, x);

  auto* ads = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
  EXPECT_EQ(ads->GetBannerHeightInPixel(), 103);  // 100 + int(160 / 160 × 3)
  ads->Run(256);  // video only: no banner is shown, yet the room is kept
  a->UpdatePositionInternal();
  EXPECT_NEAR(a->transform()->position().y, Bottom() + offset + 103.f * PerPixel(), 1e-3);
}

TEST_F(BannerAnchorTest, SwitchingBannersRePlacesEveryAnchorAtOnceAndTheSameValueNothing) {
  BannerAnchor* a = Anchor("a", 0.f);
  BannerAnchor* b = Anchor("b", 2.f);
  Frame();
  EXPECT_EQ(BannerAnchor::EnabledAnchors().size(), 2u);
  a->transform()->SetPosition({0.f, 9.f, 0.f});
  b->transform()->SetPosition({0.f, 9.f, 0.f});
  BannerAnchor::SetBannerActive(true);  // already so: nothing moves
  EXPECT_FLOAT_EQ(a->transform()->position().y, 9.f);
  BannerAnchor::SetBannerActive(false);
  EXPECT_NEAR(a->transform()->position().y, Bottom(), 1e-3);
  EXPECT_GT(b->transform()->position().y, Bottom());
  b->gameObject()->SetActive(false);
  EXPECT_EQ(BannerAnchor::EnabledAnchors().size(), 1u);
}

}  // namespace
