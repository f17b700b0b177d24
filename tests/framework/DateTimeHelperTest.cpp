/*
 * Checks the texts for relative times, the start of a week and a seeded random sequence against
 * fixed tables. The fixture pins the UTC clock, so a time built from "now" in a test and the "now"
 * read inside the helper are the same instant.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/util/DateTimeHelper.h"
#include "framework/util/MSRandom.h"

using Pallomir::DateTimeHelper;
using Pallomir::MSRandom;
using rt::data::DateTime;
using rt::data::TimeSpan;

namespace {

class DateTimeHelperTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Without a pinned clock the row at 0 seconds and those next to a limit could change with the
    // time a test takes.
    DateTime::SetUtcNowOverride(*DateTime::FromParts(2026, 12, 26, 12, 0, 0, 0, rt::data::DateTimeKind::Utc));
  }
  void TearDown() override {
    // The override is static state, so it is lifted to give later tests the real clock again.
    DateTime::SetUtcNowOverride(std::nullopt);
    FrameworkTest::TearDown();
  }
};

TEST_F(DateTimeHelperTest, FriendlyRelativeTimeByDistance) {
  // Negative seconds lie in the past. Units change before they are full: 3000 seconds are 50
  // minutes but already read "In An Hour". Larger units are cut down, so 100 days give 3 months.
  const std::pair<double, const char*> rows[] = {  // seconds from now, text
      {0, "Right Now!"},
      {-1, "One Second Ago"},
      {1, "in one second"},
      {-30, "30 Seconds Ago"},
      {30, "in 30 seconds"},
      {-90, "A Minute Ago"},
      {90, "In A Minute"},
      {-600, "10 Minutes Ago"},
      {3000, "In An Hour"},
      {-3 * 3600.0, "3 Hours Ago"},
      {3 * 3600.0, "In 3 Hours"},
      {-30 * 3600.0, "Yesterday"},
      {30 * 3600.0, "Tomorrow"},
      {-3 * 86400.0, "3 Days Ago"},
      {-40 * 86400.0, "One Month Ago"},
      {40 * 86400.0, "In One Month"},
      {-100 * 86400.0, "3 Months Ago"},
      {100 * 86400.0, "In 3 Months"},
      {400 * 86400.0, "In One Year"},
      {-800 * 86400.0, "2 Years Ago"},
      {800 * 86400.0, "In 2 Years"},
  };
  for (auto& [seconds, text] : rows)
    EXPECT_EQ(DateTimeHelper::GetFriendlyRelativeTime(DateTime::UtcNow().AddSeconds(seconds)), text) << seconds;
}

TEST_F(DateTimeHelperTest, RelativeDateLabels) {
  // The sign is the reverse of the table above: a positive span is time gone by, a negative one
  // adds "from Now". Days and larger units are cut, not rounded: 10.9 days stay "10 Days" and 1000
  // days "2 Years".
  const std::pair<TimeSpan, const char*> rows[] = {
      {TimeSpan::FromSeconds(20), "Seconds"},
      {TimeSpan::FromSeconds(-20), "Seconds from Now"},
      {TimeSpan::FromMinutes(1), "1 Min"},
      {TimeSpan::FromMinutes(2.5), "2 Min"},  // halves to even
      {TimeSpan::FromMinutes(3.5), "4 Min"},
      {TimeSpan::FromMinutes(60), "1 Hr"},
      {TimeSpan::FromHours(2.5), "2 Hrs"},
      {TimeSpan::FromHours(-3), "3 Hrs from Now"},
      {TimeSpan::FromHours(30), "1 Day"},
      {TimeSpan::FromDays(10.9), "10 Days"},
      {TimeSpan::FromDays(45), "a Month"},
      {TimeSpan::FromDays(-95), "3 Months from Now"},
      {TimeSpan::FromDays(400), "a Year"},
      {TimeSpan::FromDays(1000), "2 Years"},
  };
  for (auto& [span, text] : rows) EXPECT_EQ(DateTimeHelper::ToRelativeDate(span), text) << span.TotalMinutes();
  EXPECT_EQ(DateTimeHelper::ToRelativeDate(DateTime::Now().AddMinutes(-5)), "5 Min");
  EXPECT_EQ(DateTimeHelper::ToRelativeDate(DateTime::Now().AddHours(5)), "5 Hrs from Now");
}

TEST_F(DateTimeHelperTest, StartOfWeekGoesBackToThatWeekdaysMidnight) {
  DateTime wednesday = *DateTime::FromParts(2026, 12, 23, 15, 0);
  DateTime sunday = *DateTime::FromParts(2026, 12, 27, 9, 30);
  const int monday = 1;
  EXPECT_EQ(DateTimeHelper::StartOfWeek(wednesday, monday), *DateTime::FromParts(2026, 12, 21));
  // A Sunday is the last day of a week that starts on Monday, so it goes back six days, from the
  // 27th to the 21st.
  EXPECT_EQ(DateTimeHelper::StartOfWeek(sunday, monday), *DateTime::FromParts(2026, 12, 21));
  // With 0, Sunday, as the first day, the date stays and just the time of day is dropped.
  EXPECT_EQ(DateTimeHelper::StartOfWeek(sunday, 0), *DateTime::FromParts(2026, 12, 27));
}

TEST_F(DateTimeHelperTest, MSRandomSequenceAndRanges) {
  MSRandom r(0);
  // The result is the high part of the new seed: 2531011 / 65536 gives 38.
  EXPECT_EQ(r.Next(), 38);
  EXPECT_EQ(r.seed, 2531011);
  EXPECT_EQ(r.Next(), 7719);
  EXPECT_EQ(r.RandomTable(), 21238);

  MSRandom a(0);
  // The same numbers cut to a range: 38 % 10 is 8, then 100 + 7719 % 10 is 109.
  EXPECT_EQ(a.Next(10), 8);
  EXPECT_EQ(a.Next(100, 110), 109);

  // Outside the EU a failed assertion is written without consent, which the count below needs.
  UseCountry("KR");
  rt::LogCapture log;
  MSRandom b(0);
  // The range is -10 here, and 38 % -10 is 8 in C++, so the result is 10 + 8.
  EXPECT_EQ(b.Next(10, 0), 18);  // the assertion is reported and the call goes on
  EXPECT_EQ(log.Count(rt::LogType::Exception, "[ASSERT]_Pallomir.MSRandom_-_Min_can_not_be_larget_than_the_Max."), 1);
  EXPECT_EQ(b.Next(0), 0);
  EXPECT_EQ(b.Next(7, 7), 7);
  EXPECT_EQ(log.Count(rt::LogType::Error), 2);

  MSRandom clock;
  EXPECT_NEAR(static_cast<double>(clock.seed), DateTime::UtcNow().ToUnixSeconds(), 1.0);
}

}  // namespace
