// The daily spin: the weighted pick and its boundaries, where the wheel stops, the acceleration and
// braking curve, the reward taken and saved, the extra spin for a video, the timer after every spin,
// closing with a reward waiting, and the popup's look.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/GameFixture.h"
#include "app/StandIns.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/TimerManager.h"
#include "runtime/net/Reachability.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "popups/daily/DailySpinPopupHandler.h"
#include "runtime/Time.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

using rt::data::DateTime;

// Rewarded videos as the game gets them: the ad manager over a recording ad network whose video the
// test loads and plays out.
struct Videos {
  std::shared_ptr<rt::vendor::FakeAdNetwork> network = std::make_shared<rt::vendor::FakeAdNetwork>();
  // Work queued for the service thread is run out before the frame is stepped, so the frame
  // already sees what the fired events left behind.
  static void Deliver() {
    rt::vendor::ServiceThread::Drain();
    rt::Application::Step(1.0 / 60.0);
  }
  void Loaded() {
    network->video().loaded = true;
    network->video().Fire([](rt::vendor::FakeRewardBasedVideoAd& v) { v.OnAdLoaded.Raise(v); });
    Deliver();
  }
  int Shown() const { return network->Count("RewardBasedVideo.Show"); }
  // Raises the events in the order of a real showing: opening and started, then rewarded and
  // completed if watched, then closed. The reward is delivered before the close is raised, so a
  // listener that settles the outcome on closing already knows of it. `loaded` drops first because
  // a shown video is used up; another showing needs Loaded() again.
  void Plays(bool watched) {
    auto& v = network->video();
    v.loaded = false;
    v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
      x.OnAdOpening.Raise(x);
      x.OnAdStarted.Raise(x);
    });
    Deliver();
    if (watched)
      v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
        x.OnAdRewarded.Raise(x, rt::vendor::Reward{"coins", 1});
        x.OnAdCompleted.Raise(x);
      });
    v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) { x.OnAdClosed.Raise(x); });
    Deliver();
    Deliver();
  }
};

class DailySpinTest : public GameFixture {
 protected:
  // Marks all seven attendance days as taken and puts that popup's timer a day in the past, so
  // entering the map brings up the spin instead of the attendance popup.
  void BeforeStart() override {
    standins::Popup("PlayReadyPopup");
    for (int d = 0; d < 7; ++d) rt::Prefs::SetInt("Day7Reward" + std::to_string(d), 1);
    Pallomir::TimerManager::SetTimer("dailyRewardDate", DateTime::Now().AddDays(-1));
    rt::vendor::Services::Install(videos.network);
    // The three hooks capture the fixture and read its members at each call, so a test can change
    // `draw` or the jitter flags between spins of the same popup. The integer range leaves out its
    // upper end, hence `hi - 1`, while the float range includes it. Together they push the
    // stopping point to either edge of the slot.
    DailySpinPopupHandler::rewardDraw = [this] { return draw; };
    DailySpinPopupHandler::engineInt = [this](int lo, int hi) { return jitterHigh ? hi - 1 : lo; };
    DailySpinPopupHandler::engineFloat = [this](float lo, float hi) { return floatHigh ? hi : lo; };
  }
  // The map from the title: the spin opens on its own when due.
  DailySpinPopupHandler* EnterMap() {
    Click("MainScene", "btnStart");
    Settle();
    EXPECT_EQ(CurrentPopupName(), "DailySpinPopup");
    return Handler<DailySpinPopupHandler>("DailySpinPopup");
  }
  // Stop, and frames until the reward shows.
  void Spin(DailySpinPopupHandler* popup) {
    Click("DailySpinPopup", "stop");
    // Both conditions matter: a wheel at rest with rewardIndex still -1 has no result yet.
    EXPECT_TRUE(RunUntil([popup] { return !popup->isSpinPlaying && popup->rewardIndex != -1; }, 6.0));
  }
  // The network up and a video ready.
  void VideoReady() {
    rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea);
    videos.Loaded();
  }
  Videos videos;
  // 5000 lies in slot 3, whose draws run from 4801 to 5300.
  int draw = 5000;
  bool jitterHigh = false;
  bool floatHigh = false;
};

TEST(DailySpinPickTest, TheWeightsGiveTheJackpotZeroTo300AndTheCoinsTheRest) {
  struct Row {
    int r, slot;
  };
  // The rows sit on both sides of a boundary where they can: 300 is the last draw of slot 0 and
  // 301 the first of slot 1, so each upper bound belongs to the lower slot.
  for (Row row : {Row{0, 0}, Row{300, 0}, Row{301, 1}, Row{2300, 1}, Row{2301, 2}, Row{9300, 6}, Row{9301, 7}, Row{9999, 7}})
    EXPECT_EQ(DailySpinPopupHandler::SlotForDraw(row.r), row.slot) << row.r;
  // Every draw lands in some slot, each slot's share its chance (the jackpot one more, the coins one less).
  std::array<int, 8> counts{};
  for (int r = 0; r < 10000; ++r) ++counts[static_cast<size_t>(DailySpinPopupHandler::SlotForDraw(r))];
  // The running sums are 301, 2301, 4801, 5301, 6301, 7301, 9301 and 10000. Changing one weight
  // moves every later boundary, so the draws picked by the other tests here have to be checked
  // again.
  EXPECT_EQ(counts, (std::array<int, 8>{301, 2000, 2500, 500, 1000, 1000, 2000, 699}));
}

TEST_F(DailySpinTest, TheWheelStopsInsideTheChosenSlotAndTheTimerIsSetAtTheEnd) {
  DailySpinPopupHandler* popup = EnterMap();
  ASSERT_NE(popup, nullptr);
  Shot idle = Screenshot("daily_spin");
  EXPECT_FALSE(idle.IsOneColour());
  EXPECT_GT(idle.Count(rt::Color32(255, 200, 58, 255), 40), 500) << "the wheel's gold slice and lights";
  // The draws land in slots 0, 1, 7 and 4, covering the first and last slot. `high` alternates, so
  // both ends of the jitter are tried.
  for (auto [r, high] : {std::pair{100, false}, std::pair{1500, true}, std::pair{9500, false}, std::pair{6000, true}}) {
    draw = r;
    jitterHigh = floatHigh = high;
    // The timer has to go from the cache as well as from the saved values; otherwise the day-long
    // wait set by the previous round would still be running when the popup opens again.
    Pallomir::TimerManager::ClearCache();
    rt::Prefs::DeleteKey("COOKIE_DAILY_SPIN");
    // In the first round the popup is still open from EnterMap. Later rounds reopen it, and
    // `popup` stays usable because the same handler serves every showing.
    if (CurrentPopupName() != "DailySpinPopup") {
      ASSERT_TRUE(Scene::ShowPopup("DailySpinPopup"));
      Settle();
    }
    Spin(popup);
    const int slot = DailySpinPopupHandler::SlotForDraw(r);
    EXPECT_EQ(popup->rewardIndex, slot);
    // The pointer stands at the top; the wheel turned clockwise by `past` puts slot k under it at 45k + 2.5
    // to 45k + 41.5 degrees.
    const float turned = std::fmod(360.f - popup->WheelAngle(), 360.f);
    // fmod keeps the sign of its first argument, so 720 is added to keep it positive: slot 7 with
    // 5 degrees turned would otherwise give -310 instead of 50.
    const float into = std::fmod(turned - 45.f * static_cast<float>(slot) + 720.f, 360.f);
    EXPECT_GE(into, 2.5f - 1e-3f) << r;
    EXPECT_LE(into, 41.5f + 1e-3f) << r;
    auto timer = Pallomir::TimerManager::GetTimer("COOKIE_DAILY_SPIN");
    ASSERT_NE(timer, nullptr);
    EXPECT_NEAR(timer->Span().TotalHours(), 24.0, 0.01) << "set to a day after the spin ended";
    Click("DailySpinPopup", "get");
    RunSeconds(1.7);
    Scene::ClosePopup("DailySpinPopup");
    Settle();
  }
}

TEST_F(DailySpinTest, TheCurveIsContinuousWhereAccelerationMeetsBraking) {
  DailySpinPopupHandler* popup = EnterMap();
  const float total = 3.f, s = popup->SPEED_UP_TIME / total, now = rt::Time::time();
  // Moves the start time back instead of running the clock: with a total of 3 seconds, t = 0.5
  // puts the start 1.5 seconds before `now`. The curve can thus be sampled at any point and in any
  // order.
  auto angleAt = [&](float t) {
    popup->UpdateRotation(0.f, 1000.f, now - t * total, total, popup->SPEED_UP_TIME);
    return std::fmod(360.f - popup->WheelAngle(), 360.f);
  };
  // Angles compared round the circle.
  auto apart = [](float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
  };
  // The samples are 0.12 ms apart. At the mean speed of 333 degrees a second that is about 0.04
  // degrees, so 0.2 leaves room for a faster peak but not for a visible jump.
  EXPECT_LT(apart(angleAt(s - 2e-5f), angleAt(s + 2e-5f)), 0.2f) << "no jump where the pieces meet";
  EXPECT_LT(apart(angleAt(0.f), 0.f), 1e-2f);
  EXPECT_FALSE(popup->UpdateRotation(0.f, 1000.f, now - 0.5f * total, total, popup->SPEED_UP_TIME));
  EXPECT_TRUE(popup->UpdateRotation(0.f, 1000.f, now - total, total, popup->SPEED_UP_TIME)) << "arrived at t = 1";
  // 1000 degrees is two full turns and 280 more; `apart` removes the whole turns, so the unfolded
  // target can be compared directly.
  EXPECT_LT(apart(std::fmod(360.f - popup->WheelAngle(), 360.f), 1000.f), 1e-2f);
}

TEST_F(DailySpinTest, TheRewardIsTakenAndSavedAndTheVideoSpinFollows) {
  draw = 2400;  // hammer
  const int hammers = Pallomir::Wallet::GetItemCount("hammer");
  DailySpinPopupHandler* popup = EnterMap();
  Spin(popup);
  EXPECT_TRUE(popup->rewardRoot->activeSelf());
  EXPECT_EQ(popup->rewardName->text(), "Hammer");
  Shot reward = Screenshot("daily_spin_reward");
  EXPECT_FALSE(reward.IsOneColour());
  Click("DailySpinPopup", "get");
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), hammers + 1);
  // Looks in the saved text, not the live wallet, so a reward credited in memory but never stored
  // fails here. The inventory is a flat list in which the count follows the item's id.
  EXPECT_NE(rt::Prefs::GetString("wallet_inventory").find("\"hammer\", " + std::to_string(hammers + 1)), std::string::npos)
      << rt::Prefs::GetString("wallet_inventory");
  RunSeconds(0.2);
  EXPECT_TRUE(popup->adSpinBtn->activeSelf()) << "the free spin is followed by the video offer";

  // The video pays: one more spin, its own timer, and then the countdown.
  draw = 0;  // the jackpot
  VideoReady();
  Click("DailySpinPopup", "adSpin");
  ASSERT_EQ(videos.Shown(), 1);
  videos.Plays(true);
  EXPECT_EQ(rt::Prefs::GetInt("COOKIE_DAILY_AD_SPIN"), 1);
  EXPECT_TRUE(popup->stopBtn->activeSelf());
  Pallomir::TimerManager::ClearCache();
  Spin(popup);
  EXPECT_TRUE(popup->jackpot->activeSelf());
  EXPECT_FALSE(popup->rewardImage->gameObject()->activeSelf());
  // Read after the wheel has stopped and before the click, so the increase by one also shows that
  // stopping alone credits nothing.
  const int bombs = Pallomir::Wallet::GetItemCount("bomb");
  Click("DailySpinPopup", "get");
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("bomb"), bombs + 1);
  // Two more than at the start: one from the first spin and one from the jackpot, which pays a
  // hammer along with the bomb.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), hammers + 2);
  RunSeconds(0.3);
  EXPECT_EQ(rt::Prefs::GetInt("COOKIE_DAILY_AD_SPIN"), 0) << "the flag goes with the extra spin's reward";
  EXPECT_FALSE(popup->adSpinBtn->activeSelf());
  EXPECT_TRUE(popup->againText->gameObject()->activeSelf());
  // The 34 characters are the two fixed lines with their line breaks, 19 and 15; what follows is
  // the running countdown and is left out of the comparison.
  EXPECT_EQ(popup->againText->text().substr(0, 34), "Come back tomorrow\nto spin again!\n");
  EXPECT_NE(Pallomir::TimerManager::GetTimer("COOKIE_DAILY_SPIN"), nullptr) << "set again after the video spin";
}

TEST_F(DailySpinTest, AVideoWithoutRewardLeavesOnlyClosingAndNoVideoMeansNoButtonAction) {
  draw = 2400;
  DailySpinPopupHandler* popup = EnterMap();
  Spin(popup);
  Click("DailySpinPopup", "get");
  RunSeconds(0.2);
  Click("DailySpinPopup", "adSpin");
  EXPECT_EQ(videos.Shown(), 0) << "no video, the button does nothing";
  // The click without a video must not use up the offer: the same button has to work once one is
  // loaded.
  VideoReady();
  Click("DailySpinPopup", "adSpin");
  ASSERT_EQ(videos.Shown(), 1);
  videos.Plays(false);
  EXPECT_FALSE(popup->stopBtn->activeSelf());
  EXPECT_FALSE(popup->adSpinBtn->activeSelf());
  EXPECT_FALSE(popup->getBtn->activeSelf());
  EXPECT_EQ(rt::Prefs::GetInt("COOKIE_DAILY_AD_SPIN"), 0);
}

TEST_F(DailySpinTest, ClosingWithCoinsWaitingCreditsThemAndClosesAfterTheFlightTheBackKeyAtOnce) {
  draw = 9800;  // coins
  const int coins = Pallomir::Wallet::GetItemCount("coin");
  DailySpinPopupHandler* popup = EnterMap();
  Spin(popup);
  EXPECT_EQ(popup->rewardName->text(), "30");
  Click("DailySpinPopup", "close");
  // The credit is checked straight after the click, while the popup is still open, so it cannot
  // depend on the coin flight finishing.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins + 30);
  RunSeconds(1.8);
  EXPECT_EQ(CurrentPopupName(), "DailySpinPopup");
  RunSeconds(0.5);
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
  EXPECT_EQ(popup->myCoin->text(), std::to_string(coins + 30));

  // A timer one second in the past makes the spin due again without waiting out the day set by the
  // first one.
  Pallomir::TimerManager::SetTimer("COOKIE_DAILY_SPIN", DateTime::Now().AddSeconds(-1));
  ASSERT_TRUE(Scene::ShowPopup("DailySpinPopup"));
  Settle();
  Spin(popup);
  PressEscape();
  // 60 is the first spin's 30 plus this one's, checked before Settle so that the credit must come
  // with the key press and not with the end of the closing.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins + 60);
  Settle();
  EXPECT_EQ(CurrentPopupName(), "") << "the back key takes the reward and closes at once";
}

}  // namespace
