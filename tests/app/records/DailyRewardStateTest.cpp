// The daily rewards' stored state as the world map reads it: when the day's gift and the spin are due,
// when the spin's button shows, stored timers that are no dates or lie far ahead, and the countdown text.
#include <string>

#include "app/GameFixture.h"
#include "app/StandIns.h"
#include "app/records/DailyRewardState.h"
#include "app/world/DailySpinTimer.h"
#include "app/world/WorldOverlayHandler.h"
#include "framework/platform/Context.h"
#include "framework/platform/PlatformContext.h"
#include "framework/tasks/TimerManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"

namespace {

using rt::data::DateTime;
using rt::data::TimeSpan;

class DailyRewardStateTest : public GameFixture {
 protected:
  void BeforeStart() override {
    for (const char* p : {"Day7RewardPopup", "DailySpinPopup", "PlayReadyPopup"}) standins::Popup(p);
  }
  static void TakeAllSeven() {
    for (int d = 0; d < 7; ++d) rt::Prefs::SetInt(Day7RewardState::RewardedKey(d), 1);
  }
  // The offset counts from the current time: a positive one leaves the timer running, a negative
  // one stores a time already past, which reads as run out.
  static void Timer(const char* key, TimeSpan fromNow) { Pallomir::TimerManager::SetTimer(key, DateTime::Now().Add(fromNow)); }
};

class FirstRunStateTest : public DailyRewardStateTest {
 public:
  // gtest constructs the fixture before it calls SetUp, so the flag is set before the game starts.
  FirstRunStateTest() { firstRun = true; }
};

TEST_F(FirstRunStateTest, TheFirstRunIsOfferedNoGiftThoughNothingIsStored) {
  // Proves the flag reached the platform context; without this, the refusal below could have some
  // other cause.
  ASSERT_TRUE(Pallomir::Context::QVPlatform->isFirstRun);
  EXPECT_FALSE(Day7RewardState::IsDailyRewardChance());
}

TEST_F(DailyRewardStateTest, TheGiftIsDueOnALaterRunUntilTheSeventhIsTaken) {
  EXPECT_EQ(Day7RewardState::RewardedKey(0), "Day7Reward0");
  EXPECT_TRUE(Day7RewardState::IsDailyRewardChance()) << "no key, no timer: day 0 is due";
  Timer("dailyRewardDate", TimeSpan::FromHours(5));
  EXPECT_FALSE(Day7RewardState::IsDailyRewardChance());
  Timer("dailyRewardDate", TimeSpan::FromSeconds(-1));
  EXPECT_TRUE(Day7RewardState::IsDailyRewardChance());
  // Days 0 to 5 are taken and the seventh is not, so the week is still open.
  for (int d = 0; d < 6; ++d) rt::Prefs::SetInt(Day7RewardState::RewardedKey(d), 1);
  EXPECT_FALSE(Day7RewardState::IsDone7DayReward());
  rt::Prefs::SetInt("Day7Reward6", 2);
  EXPECT_FALSE(Day7RewardState::IsDone7DayReward()) << "only 1 counts as taken";
  for (int d = 0; d < 6; ++d) rt::Prefs::DeleteKey(Day7RewardState::RewardedKey(d));
  rt::Prefs::SetInt("Day7Reward6", 1);
  EXPECT_TRUE(Day7RewardState::IsDone7DayReward()) << "the seventh key alone decides";
  // The gift timer ran out a second ago and would allow a gift, so this refusal comes from the
  // finished week.
  EXPECT_FALSE(Day7RewardState::IsDailyRewardChance());
}

TEST_F(DailyRewardStateTest, TheSpinFollowsTheCalendarAndItsButtonStays) {
  Timer("dailyRewardDate", TimeSpan::FromHours(3));
  EXPECT_FALSE(DailySpinState::IsDailySpinChance());
  EXPECT_FALSE(DailySpinState::IsShowDailySpin());
  TakeAllSeven();
  EXPECT_FALSE(DailySpinState::IsDailySpinChance()) << "the first spin waits for the last gift's timer";
  EXPECT_FALSE(DailySpinState::IsShowDailySpin());
  // No spin timer has been stored yet, so once the gift timer has run out the first spin is due at
  // once.
  Timer("dailyRewardDate", TimeSpan::FromSeconds(-5));
  EXPECT_TRUE(DailySpinState::IsDailySpinChance());
  EXPECT_TRUE(DailySpinState::IsShowDailySpin());
  Timer("COOKIE_DAILY_SPIN", TimeSpan::FromHours(20));
  EXPECT_FALSE(DailySpinState::IsDailySpinChance());
  EXPECT_TRUE(DailySpinState::IsShowDailySpin()) << "counting down, the button stays";
  Timer("COOKIE_DAILY_SPIN", TimeSpan::FromSeconds(-1));
  EXPECT_TRUE(DailySpinState::IsDailySpinChance());
}

TEST_F(DailyRewardStateTest, StoredTimersThatAreNoDatesOrLieFarAheadAreLoggedAndCountAsRunOut) {
  // The texts below go straight into Prefs instead of through SetTimer, so times the manager may
  // hold from before are dropped first.
  Pallomir::TimerManager::ClearCache();
  rt::Prefs::SetString("dailyRewardDate", "not a date");
  EXPECT_TRUE(Day7RewardState::IsDailyRewardChance());
  EXPECT_TRUE(log->Contains("unreadable stored time under dailyRewardDate"));
  rt::Prefs::SetString("dailyRewardDate", "2999/01/01 00:00:00");
  EXPECT_TRUE(Day7RewardState::IsDailyRewardChance());
  EXPECT_TRUE(log->Contains("lies more than two days ahead"));
  EXPECT_EQ(rt::Prefs::GetString("dailyRewardDate"), "2999/01/01 00:00:00") << "read, not rewritten";
  // The zeros in the format are literal text, so this stores the coming midnight. That is at most
  // about a day ahead, inside the two-day limit that the year 2999 breaks.
  rt::Prefs::SetString("dailyRewardDate", DateTime::Now().AddDays(1).Format("yyyy/MM/dd 00:00:00"));
  EXPECT_FALSE(Day7RewardState::IsDailyRewardChance()) << "tomorrow's date is a collection's";
}

TEST_F(DailyRewardStateTest, CountdownsCountTheDaysIntoTheHours) {
  EXPECT_EQ(DailyTimers::Display(TimeSpan::FromParts(1, 0, 0, 0)), "24:00:00");
  EXPECT_EQ(DailyTimers::Display(TimeSpan::FromParts(0, 23, 59, 59)), "23:59:59");
  // A negative span is shown as zero, so a timer that has run out never displays a minus sign.
  EXPECT_EQ(DailyTimers::Display(TimeSpan::FromSeconds(-3)), "00:00:00");
  // The optional format receives hours, minutes and seconds as arguments 0, 1 and 2, here 5, 4 and
  // 3, each padded to two digits.
  EXPECT_EQ(DailyTimers::Display(TimeSpan::FromParts(0, 5, 4, 3), "Come back tomorrow\nto spin again!\n{0:d2}:{1:d2}:{2:d2}"),
            "Come back tomorrow\nto spin again!\n05:04:03");
}

TEST_F(DailyRewardStateTest, TheSpinButtonCountsDownThenSaysSpinAndOpensThePopup) {
  TakeAllSeven();
  Timer("dailyRewardDate", TimeSpan::FromDays(-1));
  Timer("COOKIE_DAILY_SPIN", TimeSpan::FromSeconds(2.5));
  Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  Settle();
  auto* overlay = Handler<WorldOverlayHandler>("WorldOverlay");
  ASSERT_TRUE(overlay->dailySpin->gameObject()->activeSelf());
  DailySpinTimer* button = overlay->dailySpin.get();
  // Only hours and minutes are compared, because the seconds depend on how much of the 2.5 seconds
  // passed while the map settled.
  EXPECT_EQ(button->nextSpinTimer->text().substr(0, 6), "00:00:");
  EXPECT_FALSE(button->collider->enabled());
  Timer("COOKIE_DAILY_SPIN", TimeSpan::FromSeconds(-1));
  DailySpinState::OnCompleteSpin.Invoke();  // a spin ended: the button counts again
  EXPECT_EQ(button->nextSpinTimer->text(), "Spin!");
  EXPECT_TRUE(button->collider->enabled());
  GameStandInPopup::Opened().clear();
  Click(button->gameObject());
  Settle();
  EXPECT_EQ(CurrentPopupName(), "DailySpinPopup");
}

}  // namespace
