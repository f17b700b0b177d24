// Through the real continue popup and the desktop ad network's video card, as a player meets them: a
// video watched to its end continues the level with the three extra moves, once; a video closed early
// with the card's close button grants nothing and leaves the popup open.
#include <gtest/gtest.h>

#include "engine/GameManager.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "popups/PopupsFixture.h"
#include "popups/level/ContinuePopupHandler.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdManager.h"
#include "services/ads/DesktopAdCard.h"

namespace {

constexpr const char* kContinue = "ContinuePopup";

class ContinueVideoAdTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    level = MakeLevels(5);
    MakeController(level);
    gm->GameoverReason = GAMEOVER_REASON::MOVE;
    AddStandIn("StorePopup");
    AddStandIn("StarterPackPopup");
    connectionError = AddStandIn("ConnectionErrorPopup");
    GameManager::EquipItems(false, false, false, false);
    SetWallet({{"coin", 0}});
    rt::vendor::Services::ResetToDesktop();
    Pallomir::MainThreadKeeper::Instance()->Initialize();
    rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
    for (int i = 0; i < 3; ++i) {  // the desktop video loads
      rt::vendor::ServiceThread::Drain();
      Step();
    }
    card = DesktopAdCard::Attach();
    ASSERT_NE(card, nullptr);
  }
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    PopupsTest::TearDown();
    rt::vendor::Services::ResetToDesktop();
  }
  bool WithVideo() { return Active(kContinue, "slide/form/bonusGameButtons"); }
  bool MoveContinue() const { return GameManager::startItems[2]; }
  // A click of the card's retained-UI button where it is on screen.
  void ClickCard(rt::GameObject* button) {
    rt::ui::Canvas::ForceUpdateCanvases();
    rt::Rect r = button->GetComponent<rt::ui::RectTransform>()->GetWorldRect();
    rt::Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    rt::Input::InjectMouseButton(0, true, p);
    Step();
    rt::Input::InjectMouseButton(0, false, p);
    Step();
  }

  Data::Level* level = nullptr;
  StandInPopup* connectionError = nullptr;
  DesktopAdCard* card = nullptr;
};

TEST_F(ContinueVideoAdTest, AVideoWatchedToItsEndContinuesWithTheExtraMovesOnce) {
  Start();
  Open(kContinue, level);
  ASSERT_TRUE(WithVideo());
  Click(kContinue, "slide/form/bonusGameButtons/continueReward");
  StepFor(1.0);
  EXPECT_TRUE(card->video->activeSelf());
  EXPECT_FALSE(MoveContinue());
  StepFor(rt::vendor::DesktopAdNetwork::kVideoSeconds);
  Settle();
  EXPECT_FALSE(card->video->activeSelf());
  EXPECT_EQ(rt::AnyOr(result, static_cast<CONTINUE_RESULT>(-1)), CONTINUE_RESULT::REWARD_CONTINUE);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(MoveContinue());
  StepFor(3.0);  // the video reloads meanwhile; nothing more reaches the closed popup
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(connectionError->entered, 0);
}

TEST_F(ContinueVideoAdTest, AVideoClosedEarlyGrantsNothingAndThePopupStaysOpen) {
  Start();
  Open(kContinue, level);
  Click(kContinue, "slide/form/bonusGameButtons/continueReward");
  StepFor(1.0);
  ClickCard(card->video->transform()->Find("close")->gameObject());
  StepFor(0.5);
  Settle();
  EXPECT_FALSE(card->video->activeSelf());
  EXPECT_FALSE(MoveContinue());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(connectionError->entered, 1);  // the popup's answer to a video without its reward
  EXPECT_EQ(Scene::FindRegisteredPopup(kContinue)->activeSelf(), true);
}

}  // namespace

namespace {

TEST_F(ContinueVideoAdTest, TheEscapeKeyClosesTheVideoAndNotThePopupUnderIt) {
  Start();
  Open(kContinue, level);
  Click(kContinue, "slide/form/bonusGameButtons/continueReward");
  StepFor(1.5);  // past the back key's one-second interval
  rt::Input::InjectKey(rt::KeyCode::Escape, true);
  Step();
  rt::Input::InjectKey(rt::KeyCode::Escape, false);
  Step();
  StepFor(0.5);
  Settle();
  EXPECT_FALSE(card->video->activeSelf());
  EXPECT_EQ(closes, 0) << "the same press must not also back out of the continue popup";
  EXPECT_FALSE(MoveContinue());
}

}  // namespace
