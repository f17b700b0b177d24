// Once warm, the frames of the level-flow popups' animations allocate nothing: the continue popup's
// slide, and the clear popup's stars, the buttons' fade-in (with the lock and unlock it logs while log
// listeners are installed) and the bonus coins' flight and count-up. Each is played a few times to warm
// the pools, tweens, text meshes and lists, then once more with the heap counted in its frames (the
// frame that opens a popup and the frame that takes it down aside). This program's operator new counts
// only while a measured frame runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/store/Wallet.h"
#include "popups/PopupsFixture.h"
#include "popups/level/ClearPopupHandler.h"
#include "popups/level/ContinuePopupHandler.h"
#include "runtime/Application.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "support/CountingNew.h"


namespace {

class SteadyPopupFramesTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    MakeLevels(12);
    LevelAt(12)->isBonusGame = true;
    MakeController(LevelAt(1));
    SetWallet({{"coin", 1000}});
    Start();
  }

  // One frame as the player sees it (the frame and the popup's draw list); its allocations are added
  // to `allocations` when it is measured and `kept` says so after it ran.
  template <class Kept>
  void Frame(bool measured, Kept&& kept) {
    const long long before = countingnew::allocations.load();
    countingnew::counting = measured;
    rt::Application::Step(1.0 / 60.0);
    if (rt::GameObject* popup = Scene::CurrentPopup())
      if (rt::Camera* cam = SceneMember::CameraOf(popup)) rt::Graphics::BuildDrawList(*cam, 540, 960, list);
    countingnew::counting = false;
    if (measured && kept()) {
      allocations += countingnew::allocations.load() - before;
      ++frames;
    }
  }
  void Frame(bool measured) {
    Frame(measured, [] { return true; });
  }

  void ContinueSlide(bool measured) {
    Open("ContinuePopup", LevelAt(1));  // Open runs until the popup has shown: the slide is over
    ASSERT_TRUE(Scene::IsPopupOpen("ContinuePopup"));
    Scene::ClosePopup("ContinuePopup", CONTINUE_RESULT::CLOSE);
    Settle();
    // The slide itself: opened again, every frame up to the end of the show measured.
    ASSERT_TRUE(Scene::ShowPopup("ContinuePopup", LevelAt(1), [](const rt::Any&) {}));
    Frame(false);
    for (int i = 0; i < 600 && Scene::IsPopupShowing(); ++i) Frame(measured);
    Scene::ClosePopup("ContinuePopup", CONTINUE_RESULT::CLOSE);
    Settle();
  }

  void ClearWithCoins(bool measured) {
    // The lines logged so far are let go; the capture's storage stays, as a listener's would.
    log->Clear();
    const int closed = closes;
    ASSERT_TRUE(Scene::ShowPopup("ClearPopup", ClearInfo{LevelAt(12), 0, 3, 45678, 120}, [this](const rt::Any&) { ++closes; }));
    Frame(false);
    // The stars and the buttons' fade-in: the screens are locked until the last button is in.
    for (int i = 0; i < 600 && (i < 30 || Scene::IsLocked()); ++i) Frame(measured);
    ASSERT_FALSE(Scene::IsLocked());
    Click("ClearPopup", "slide/form/normalGameButtons/next");
    // The coin flight and count-up; the popup starts closing in the frame that lifts the lock.
    for (int i = 0; i < 600 && Scene::IsLocked(); ++i) Frame(measured, [] { return !Scene::IsPopupClosing(); });
    Settle();
    EXPECT_EQ(closes, closed + 1);
  }

  rt::DrawList list;
  long long allocations = 0;
  int frames = 0;
};

TEST_F(SteadyPopupFramesTest, TheContinuePopupsSlideAllocatesNothingOnceWarm) {
  for (int warm = 0; warm < 3; ++warm) ContinueSlide(false);
  ContinueSlide(true);
  EXPECT_GT(frames, 10);
  EXPECT_EQ(allocations, 0) << "in " << frames << " frames";
}

TEST_F(SteadyPopupFramesTest, TheClearPopupsStarsAndCoinFlightAllocateNothingOnceWarm) {
  for (int warm = 0; warm < 3; ++warm) ClearWithCoins(false);
  const int coins = Count("coin");
  ClearWithCoins(true);
  EXPECT_EQ(Count("coin"), coins + 120);  // the coins flew and were counted in
  EXPECT_GT(frames, 100);
  EXPECT_EQ(allocations, 0) << "in " << frames << " frames";
}

}  // namespace
