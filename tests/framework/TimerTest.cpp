/*
 * Tests timers, stopwatches and gradual feature activation against a clock that stands still until
 * a test moves it. Each test opens its own preference store in a temporary folder, so values can
 * be written, closed and read back as after a restart. The recurring rule is that a running
 * process keeps the full time in its cache, while the store holds only the day. Clock, caches and
 * store are global state, so set-up and tear-down both reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "FrameworkFixture.h"
#include "framework/platform/IncrementalUpdate.h"
#include "framework/tasks/StopwatchManager.h"
#include "framework/tasks/TimerManager.h"

using ModuleStack::StopwatchManager;
using Pallomir::IncrementalUpdate;
using Pallomir::TimerManager;
using rt::data::DateTime;
using rt::data::TimeSpan;

namespace {

class TimerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests that run at the same time in separate processes out
    // of each other's store.
    folder = std::filesystem::temp_directory_path() /
             ("nib_timer_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(rt::Prefs::Open(folder.string()));
    // An afternoon time with a zero seconds part, so results are exact and repeatable.
    now = *DateTime::FromParts(2026, 3, 4, 15, 30, 0, 0, rt::data::DateTimeKind::Utc);
    DateTime::SetUtcNowOverride(now);
    TimerManager::ClearCache();
    StopwatchManager::ClearCache();
  }
  void TearDown() override {
    // Hands the clock back to real time, so later tests are not left at the fixed moment.
    DateTime::SetUtcNowOverride(std::nullopt);
    TimerManager::ClearCache();
    StopwatchManager::ClearCache();
    // The store is closed before its folder is deleted.
    rt::Prefs::Close();
    std::filesystem::remove_all(folder);
    FrameworkTest::TearDown();
  }
  // A restart: the store is read back from disk and nothing of this run is cached.
  void Restart() {
    rt::Prefs::Close();
    ASSERT_TRUE(rt::Prefs::Open(folder.string()));
    TimerManager::ClearCache();
    StopwatchManager::ClearCache();
  }
  void Advance(TimeSpan by) {
    // Add returns a new value, and the clock follows only once the override is set again.
    now = now.Add(by);
    DateTime::SetUtcNowOverride(now);
  }

  std::filesystem::path folder;
  DateTime now;
};

TEST_F(TimerTest, TimerKeepsItsFullTimeInTheRunAndTheDayAfterARestart) {
  DateTime t = DateTime::Now().AddDays(1);  // tomorrow, same time of day
  TimerManager::SetTimer("COOKIE_DAILY_SPIN", t);
  auto same = TimerManager::GetTimer("COOKIE_DAILY_SPIN");
  ASSERT_TRUE(same);
  EXPECT_EQ(same->DestTime(), t);
  EXPECT_FALSE(same->IsDone());
  // The time of day is cut off when storing: with a local zone of UTC, the stored text is
  // 2026/03/05 00:00:00 although the timer is due at 15:30.
  EXPECT_EQ(rt::Prefs::GetString("COOKIE_DAILY_SPIN"), t.Format("yyyy/MM/dd") + " 00:00:00");

  Restart();
  auto loaded = TimerManager::GetTimer("COOKIE_DAILY_SPIN");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->DestTime(), t.Date());  // midnight at the start of t's day
  // A timer loaded from the store is not cached, so each call builds a new one. The first is still
  // held here, so the second cannot reuse its address.
  EXPECT_EQ(TimerManager::GetTimer("COOKIE_DAILY_SPIN").get() == loaded.get(), false);  // read afresh

  // Moving a cached timer changes the one callers hold.
  TimerManager::SetTimer("dailyRewardDate", t);
  auto held = TimerManager::GetTimer("dailyRewardDate");
  TimerManager::SetTimer("dailyRewardDate", t.AddDays(2));
  // SetTimer updates the cached object in place, so a caller holding it sees the new time without
  // asking again.
  EXPECT_EQ(held->DestTime(), t.AddDays(2));
}

TEST_F(TimerTest, DisplayShowsHoursMinutesAndSecondsComponentsOnly) {
  struct Row {
    TimeSpan ahead;
    const char* display;
    bool done;
  };
  const Row rows[] = {
      {TimeSpan::FromParts(1, 1, 10, 0), "01:10:00", false},  // 25 h 10 min: the day is not shown
      {TimeSpan::FromParts(0, 0, 0, 59), "00:00:59", false},
      {TimeSpan::FromParts(0, 0, 0, 0), "00:00:00", true},
      {-TimeSpan::FromParts(0, 2, 5, 3), "-02:-05:-03", true},  // done: negative components
  };
  for (const Row& r : rows) {
    // The clock is frozen, so no second can pass between making the timer and reading its display.
    Pallomir::Timer timer(DateTime::Now().Add(r.ahead));
    EXPECT_EQ(timer.Display(), r.display);
    EXPECT_EQ(timer.IsDone(), r.done);
  }
  Pallomir::Timer timer(DateTime::Now().Add(TimeSpan::FromParts(0, 3, 4, 5)));
  // {1:d2} pads 4 with a zero to 04, {2,3} right-aligns 5 in a width of three, and doubled braces
  // come out as single ones.
  EXPECT_EQ(timer.DisplayByFormat("{0}h {1:d2}m {2,3}s {{x}}"), "3h 04m   5s {x}");
  // There are only three components, 0 to 2, so index 3 and an unclosed brace are left in the text
  // as they are.
  EXPECT_EQ(timer.DisplayByFormat("{3} {0"), "{3} {0");
}

TEST_F(TimerTest, MissingOrUnreadableStoredTimesGiveNone) {
  rt::LogCapture log;
  EXPECT_EQ(TimerManager::GetTimer("never_set"), nullptr);
  EXPECT_EQ(StopwatchManager::GetStopwatch("never_set"), nullptr);
  // A key that was never set is a normal case and stays silent; only text that cannot be read as a
  // time is logged.
  EXPECT_TRUE(log.Lines().empty());
  // Month 13 and day 45 do not exist. Both managers read the same store, so one bad key serves for
  // both warnings.
  rt::Prefs::SetString("broken", "2026/13/45 xx");
  EXPECT_EQ(TimerManager::GetTimer("broken"), nullptr);
  EXPECT_EQ(StopwatchManager::GetStopwatch("broken"), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "TimerManager.LoadTimer : unreadable stored time under broken"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "StopwatchManager.LoadStopwatch : unreadable stored time under broken"), 1);
}

TEST_F(TimerTest, StopwatchCountsFromItsStartAndStoresTheDay) {
  StopwatchManager::SetStopwatch("FIRST_MOVE");
  Advance(TimeSpan::FromParts(0, 1, 2, 3));
  auto watch = StopwatchManager::GetStopwatch("FIRST_MOVE");
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->Display(), "01:02:03");
  EXPECT_EQ(rt::Prefs::GetString("FIRST_MOVE"), DateTime::Now().Format("yyyy/MM/dd") + " 00:00:00");
  Restart();
  auto loaded = StopwatchManager::GetStopwatch("FIRST_MOVE");
  ASSERT_TRUE(loaded);
  // After a restart the start is midnight, so the elapsed time then counts from the beginning of
  // the day.
  EXPECT_EQ(loaded->StartTime(), DateTime::Now().Date());
}

TEST_F(TimerTest, IncrementalUpdateSpreadsPlayersByTheirDevice) {
  rt::Prefs::SetString("DeviceUniqueId", "abc");  // 294: index 4 of 5
  // The character codes of abc add up to 97 + 98 + 99 = 294, and 294 % 5 = 4.
  EXPECT_EQ(IncrementalUpdate::GetSeedIdx(5), 4);

  // Installed today: on at once.
  rt::Prefs::SetString("installed", DateTime::UtcNow().ToString());
  EXPECT_TRUE(IncrementalUpdate::IsActive("feature_a", 5));
  // The first query stores the activation time under the feature's own key, here the current
  // moment.
  EXPECT_EQ(rt::Prefs::GetString("feature_a"), DateTime::Now().ToString());

  // Installed a week ago: after the device's 4 days.
  rt::Prefs::SetString("installed", DateTime::UtcNow().AddDays(-7).ToString());
  EXPECT_FALSE(IncrementalUpdate::IsActive("feature_b", 5));
  EXPECT_EQ(rt::Prefs::GetString("feature_b"), DateTime::Now().AddDays(4).ToString());
  Advance(TimeSpan::FromParts(3, 0, 0, 0));
  // Three of the four days have passed. The date from the first query must be kept: if each call
  // set it to now plus 4 days, the feature would never turn on.
  EXPECT_FALSE(IncrementalUpdate::IsActive("feature_b", 5));
  Advance(TimeSpan::FromParts(1, 0, 0, 0));
  // Exactly four days after the first query the stored moment is reached, and that moment already
  // counts as active.
  EXPECT_TRUE(IncrementalUpdate::IsActive("feature_b", 5));

  rt::LogCapture log;
  // With 0 days there is no index to choose, so the call is refused before anything is stored.
  EXPECT_FALSE(IncrementalUpdate::IsActive("feature_c", 0));
  EXPECT_FALSE(rt::Prefs::HasKey("feature_c"));
  EXPECT_EQ(log.Count(rt::LogType::Error, "IncrementalUpdate.IsActive : days must be at least 1, was 0"), 1);
}

}  // namespace
