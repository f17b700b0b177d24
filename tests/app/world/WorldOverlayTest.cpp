// The world overlay: the coin count, the banners and where they stand, the starter-pack countdown (days
// counted into the hours, ending without recursing), the daily starter-pack popup, and the buttons.
#include <string>

#include "app/GameFixture.h"
#include "app/StandIns.h"
#include "app/records/StarterPackPopupState.h"
#include "app/world/DailySpinTimer.h"
#include "app/world/WorldOverlayHandler.h"
#include "app/world/WorldSceneHandler.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/TimerManager.h"
#include "runtime/tk/TextMesh.h"

namespace {

using rt::data::DateTime;
using rt::data::TimeSpan;

// The clock and the frames move separately here. The clock stands still at the override until a
// test sets a new one, and RunSeconds only lets the overlay run, so a test that wants the
// countdown to change must do both, the clock first.
class WorldOverlayTest : public GameFixture {
 protected:
  void BeforeStart() override {
    standins::Screen("PlayScene");
    for (const char* p : {"PlayReadyPopup", "Day7RewardPopup", "DailySpinPopup", "StarterPackPopup", "StorePopup",
                          "SettingPopup"})
      standins::Popup(p);
    // The override takes UTC while the tests and the stored dates are in local time, hence the
    // conversion at each place that sets it.
    now = *DateTime::FromParts(2024, 6, 1, 10, 58, 30);  // local time
    DateTime::SetUtcNowOverride(now.ToUniversalTime());
    Pallomir::TimerManager::SetTimer("dailyRewardDate", now.AddDays(1));
  }
  // The override is static and would outlive the test, leaving later tests with a standing clock.
  void TearDown() override {
    DateTime::SetUtcNowOverride(std::nullopt);
    GameFixture::TearDown();
  }
  // Stores the end as fourteen digits of local time, 12:00 on 1 June 2024 as 20240601120000. The
  // tests that use it call it before EnterMap, so the end is known when the banners are first set.
  void OfferEndsAt(DateTime end) { rt::Prefs::SetString(std::string(StarterPackPopupState::kEndTimeKey), end.Format("yyyyMMddHHmmss")); }
  // Changes to the map, lets it settle and looks the overlay up afresh. A test that leaves the map
  // and comes back must take the new result and not go on with the old pointer.
  WorldOverlayHandler* EnterMap() {
    Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
    Settle();
    return Handler<WorldOverlayHandler>("WorldOverlay");
  }
  // Counts the openings recorded so far, not the popups open now. Closing a popup does not lower
  // the number.
  int Opened(const std::string& name) const {
    int n = 0;
    for (auto& [popup, param] : GameStandInPopup::Opened()) n += popup == name ? 1 : 0;
    return n;
  }
  DateTime now;
};

TEST_F(WorldOverlayTest, TheCountdownCountsTheWholeTimeLeftDaysIntoHours) {
  EXPECT_EQ(WorldOverlayHandler::CountdownText(TimeSpan::FromParts(0, 1, 1, 30)), "01:01:30");
  // Two days and three hours are 2 × 24 + 3 = 51 hours. Showing only the hours part of the span
  // would give 03:00:00, and a span of exactly one day would look finished.
  EXPECT_EQ(WorldOverlayHandler::CountdownText(TimeSpan::FromParts(2, 3, 0, 0)), "51:00:00");
  EXPECT_EQ(WorldOverlayHandler::CountdownText(TimeSpan::FromParts(1, 0, 0, 0)), "24:00:00");
  EXPECT_EQ(WorldOverlayHandler::CountdownText(TimeSpan::FromParts(0, 0, 0, 0)), "00:00:00");
  // A span below zero is shown as zero, without a minus sign.
  EXPECT_EQ(WorldOverlayHandler::CountdownText(TimeSpan::FromParts(0, -1, 0, 0)), "00:00:00");

  // From 10:58:30 to 12:00:00 is 1 hour, 1 minute and 30 seconds, the 01:01:30 expected below.
  OfferEndsAt(*DateTime::FromParts(2024, 6, 1, 12, 0, 0));
  WorldOverlayHandler* overlay = EnterMap();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->starterPack->activeSelf());
  EXPECT_EQ(overlay->starterPackTimer->text(), "01:01:30");
  EXPECT_FLOAT_EQ(overlay->starterPack->transform()->localPosition().x, 5.f) << "alone, the banner stands at 5";
  DateTime::SetUtcNowOverride(now.AddSeconds(2).ToUniversalTime());
  // A little more than the two seconds, so that the text's update at the second mark has surely
  // run.
  RunSeconds(2.05);
  EXPECT_EQ(overlay->starterPackTimer->text(), "01:01:28");
}

TEST_F(WorldOverlayTest, AWholeNumberOfDaysLeftKeepsCountingAndTheEndNeverRecursesNorQueuesTwice) {
  rt::Prefs::SetInt(std::string(StarterPackPopupState::kShowedKey), 1);  // the daily popup is due
  // Exactly two days, so the hours, minutes and seconds parts of the span are all zero while the
  // count must still run.
  OfferEndsAt(now.AddDays(2));
  WorldOverlayHandler* overlay = EnterMap();
  EXPECT_EQ(overlay->starterPackTimer->text(), "48:00:00");
  EXPECT_TRUE(overlay->countdown.IsRunning());
  // This opening comes from entering the map with the popup due. It stays in the record, so the
  // count of 1 further down means that the end of the offer added none.
  EXPECT_EQ(Opened("StarterPackPopup"), 1);
  Scene::ClosePopup("StarterPackPopup");
  Settle();
  // The offer ends now: nothing is left, yet the banner still shows for this very moment. The count ends,
  // the banners are set again a frame later, over and over while the clock stands; one popup only.
  DateTime::SetUtcNowOverride(now.AddDays(2).ToUniversalTime());
  RunSeconds(1.5);
  EXPECT_EQ(overlay->starterPackTimer->text(), "00:00:00");
  RunSeconds(1.0);
  EXPECT_EQ(Opened("StarterPackPopup"), 1) << "the popup is queued at most once per end";
  // A second later the offer is over: no banner, no count.
  DateTime::SetUtcNowOverride(now.AddDays(2).AddSeconds(1).ToUniversalTime());
  // A few frames are enough, as the banners are being set again from frame to frame and no full
  // second has to pass.
  RunSeconds(0.1);
  EXPECT_FALSE(overlay->starterPack->activeSelf());
  EXPECT_FALSE(overlay->countdown.IsRunning());
}

TEST_F(WorldOverlayTest, TheBannersStandSpinFirstAndABoughtPackNeverShows) {
  for (int d = 0; d < 7; ++d) rt::Prefs::SetInt("Day7Reward" + std::to_string(d), 1);
  Pallomir::TimerManager::SetTimer("COOKIE_DAILY_SPIN", now.AddHours(5));
  OfferEndsAt(now.AddDays(1));
  WorldOverlayHandler* overlay = EnterMap();
  ASSERT_TRUE(overlay->dailySpin->gameObject()->activeSelf());
  ASSERT_TRUE(overlay->starterPack->activeSelf());
  // The spin takes the first place at x = 5, where the pack stands when it is alone, and the pack
  // moves 3 to the left, to x = 2.
  EXPECT_FLOAT_EQ(overlay->dailySpin->transform()->localPosition().x, 5.f);
  EXPECT_FLOAT_EQ(overlay->starterPack->transform()->localPosition().x, 2.f);
  EXPECT_FLOAT_EQ(overlay->starterPack->transform()->localPosition().y, -3.f);
  // The spin's own countdown: not touchable until its time, then "Spin!".
  EXPECT_EQ(overlay->dailySpin->nextSpinTimer->text(), "05:00:00");
  EXPECT_FALSE(overlay->dailySpin->collider->enabled());
  Shot shot = Screenshot("world_overlay");
  EXPECT_FALSE(shot.IsOneColour());

  // The offer still has a day to run, so only the purchase can hide the banner. Leaving the map
  // and entering it again makes the overlay read the flag.
  rt::Prefs::SetInt(std::string(StarterPackPopupState::kBuyKey), 1);
  Scene::ChangeTo("MainScene");
  Settle();
  overlay = EnterMap();
  EXPECT_FALSE(overlay->starterPack->activeSelf());
  EXPECT_FALSE(overlay->countdown.IsRunning());
}

TEST_F(WorldOverlayTest, TheDailyPackPopupWaitsForAFirstShowingAndItsDate) {
  OfferEndsAt(now.AddDays(1));
  EnterMap();
  EXPECT_EQ(Opened("StarterPackPopup"), 0) << "never shown: no daily repeat";
  rt::Prefs::SetInt(std::string(StarterPackPopupState::kShowedKey), 1);
  // Midnight of the next day, which is still ahead of the fixed clock.
  rt::Prefs::SetString(std::string(StarterPackPopupState::kDailyDateKey), now.AddDays(1).Date().Format("yyyy/MM/dd 00:00:00"));
  Scene::ChangeTo("MainScene");
  Settle();
  EnterMap();
  EXPECT_EQ(Opened("StarterPackPopup"), 0) << "its date has not come";
  // Midnight of the same day, already past at 10:58:30, so the popup is due. The record runs
  // through all three visits, and the 1 below is therefore this visit's opening alone.
  rt::Prefs::SetString(std::string(StarterPackPopupState::kDailyDateKey), now.Date().Format("yyyy/MM/dd 00:00:00"));
  Scene::ChangeTo("MainScene");
  Settle();
  EnterMap();
  EXPECT_EQ(Opened("StarterPackPopup"), 1);
}

TEST_F(WorldOverlayTest, TheButtonsLeadWhereTheySayAndAnyWalletChangeRefreshesTheCoins) {
  WorldOverlayHandler* overlay = EnterMap();
  EXPECT_EQ(overlay->coinCount->text(), std::to_string(Pallomir::Wallet::GetItemCount("coin")));
  Pallomir::Wallet::Gain("coin", 25, "test", 0);
  // No frame runs between the gain and this check, so the label must change within the wallet's
  // own notification.
  EXPECT_EQ(overlay->coinCount->text(), std::to_string(Pallomir::Wallet::GetItemCount("coin")));
  Pallomir::Wallet::Gain("hammer", 1, "test", 0);  // any change, not only coins
  EXPECT_EQ(overlay->coinCount->text(), std::to_string(Pallomir::Wallet::GetItemCount("coin")));

  Click("WorldOverlay", "btnCoinStore");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "StorePopup");
  // Set only now, with the store open. Set before entering the map, it would have made the daily
  // popup due there.
  rt::Prefs::SetInt(std::string(StarterPackPopupState::kShowedKey), 1);
  Scene::ClosePopup("StorePopup");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "StarterPackPopup") << "shown once, not bought: offered again after the store";
  Scene::ClosePopup("StarterPackPopup", true);
  Settle();
  Click("WorldOverlay", "btnSetting");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "SettingPopup");
  Scene::ClosePopup("SettingPopup");
  Settle();
  Click("WorldOverlay", "btnBack");
  Settle();
  EXPECT_EQ(CurrentSceneName(), "MainScene");
  // The overlay is still registered after the scene has gone; it is switched off, not removed.
  EXPECT_FALSE(Scene::FindRegisteredOverlay("WorldOverlay")->activeSelf()) << "the map closes its overlay";
}

}  // namespace
