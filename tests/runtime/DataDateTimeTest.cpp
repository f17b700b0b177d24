/*
 * The tests cover a date and time value: its calendar parts, arithmetic, exact and tolerant text
 * parsing, and conversion between local time and UTC. Most values are built from parts by one
 * helper, which makes local times unless told otherwise. Two pieces of process-wide state are
 * involved, the TZ environment variable and an override of the current time, and the tests that
 * change them also undo the change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "runtime/data/DateTime.h"

namespace {

using rt::data::DateTime;
using rt::data::DateTimeKind;
using rt::data::TimeSpan;

// A rejected date is recorded as a test failure and a default value is returned. EXPECT is used
// because the ASSERT macros return without a value, which does not compile in a function that
// returns one.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0,
            DateTimeKind kind = DateTimeKind::Local) {
  auto value = DateTime::FromParts(y, mo, d, h, mi, s, ms, kind);
  EXPECT_TRUE(value.has_value());
  return value.value_or(DateTime());
}

// Sets a fixed time zone for one test and restores the old one.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // The C library picks up the changed variable through tzset, so it has to follow setenv here
    // and in the destructor.
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", old_.c_str(), 1);
    tzset();
  }

 private:
  std::string old_;
};

TEST(DataDateTime, PartsCalendarAndDayOfWeek) {
  DateTime t = At(2024, 2, 29, 13, 45, 30, 250);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 45);
  EXPECT_EQ(t.Second(), 30);
  EXPECT_EQ(t.Millisecond(), 250);
  // January has 31 days, so 29 February is day 31 + 29 = 60.
  EXPECT_EQ(t.DayOfYear(), 60);
  // The rejected parts are a leap day in a common year, a thirteenth month and hour 24.
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29).has_value());
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1).has_value());
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24).has_value());
  // Sunday is 0.
  EXPECT_EQ(At(2024, 1, 7).DayOfWeek(), 0);
  EXPECT_EQ(At(2024, 1, 10).DayOfWeek(), 3);
  EXPECT_EQ(At(2024, 1, 13).DayOfWeek(), 6);
  EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);  // 0001-01-01 was a Monday
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
}

TEST(DataDateTime, ArithmeticMidnightAndSpans) {
  DateTime t = At(2023, 12, 31, 22, 30);
  // Two hours after 22:30 on New Year's Eve carries through day, month and year at once.
  EXPECT_EQ(t.AddHours(2), At(2024, 1, 1, 0, 30));
  EXPECT_EQ(t.AddDays(1).Date(), At(2024, 1, 1));
  // Fractions of a second count: 22:30:00 less 30.5 seconds is 22:29:29.500.
  EXPECT_EQ(t.AddSeconds(-30.5).Format("HH:mm:ss.fff"), "22:29:29.500");
  EXPECT_EQ(t.Date().TimeOfDay().Ticks(), 0);
  EXPECT_EQ(t.Date().kind(), DateTimeKind::Local);
  TimeSpan span = At(2024, 1, 2, 1, 10) - At(2024, 1, 1);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 10);
  // Days(), Hours() and Minutes() are the split parts 1, 1 and 10, while TotalHours() is the whole
  // span, 24 + 1 + 10/60.
  EXPECT_DOUBLE_EQ(span.TotalHours(), 25.0 + 10.0 / 60.0);
  // Both parts of a negative span carry the sign: -90 minutes is -1 hour and -30 minutes, not -2
  // hours and +30.
  TimeSpan back = -TimeSpan::FromMinutes(90);
  EXPECT_EQ(back.Hours(), -1);
  EXPECT_EQ(back.Minutes(), -30);
  // Out of range clamps instead of wrapping.
  EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
}

TEST(DataDateTime, FixedFormatsWriteAndParseExactly) {
  DateTime t = At(2024, 3, 5, 7, 8, 9, 45);
  struct Case {
    const char* pattern;
    const char* text;
  };
  // Characters that are not format letters stand for themselves, so the zeros in the first pattern
  // are written as they are and the time of day is dropped. Quoted text such as 'GMT' is literal
  // too.
  const Case cases[] = {
      {"yyyy/MM/dd 00:00:00", "2024/03/05 00:00:00"},
      {"yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 07:08:09.045"},
      {"yyyy-MM-dd", "2024-03-05"},
      {"yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
      {"yyyy-MM-dd HH:mm:ss 'GMT'", "2024-03-05 07:08:09 GMT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.Format(c.pattern), c.text);
    auto parsed = DateTime::ParseExact(c.text, c.pattern);
    ASSERT_TRUE(parsed.has_value()) << c.pattern;
    // Patterns may leave out fields, so the parsed value is compared by formatting it again rather
    // than with the original.
    EXPECT_EQ(parsed->Format(c.pattern), c.text);
  }
  EXPECT_EQ(*DateTime::ParseExact("2024/03/05 00:00:00", "yyyy/MM/dd 00:00:00"), At(2024, 3, 5));
  EXPECT_EQ(*DateTime::ParseExact("2024-03-05 07:08:09.045", "yyyy-MM-dd HH:mm:ss.fff"), t);
  // The quoted GMT is mere text to the parser, so the kind comes from the third argument.
  auto utc = DateTime::ParseExact("2024-03-05 07:08:09 GMT", "yyyy-MM-dd HH:mm:ss 'GMT'", DateTimeKind::Utc);
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(utc->kind(), DateTimeKind::Utc);
}

TEST(DataDateTime, ExactParseRejectsNearMisses) {
  // In turn: a one-digit month, a trailing blank, a day that does not exist, a two-digit year, a
  // trailing letter and an empty text.
  for (const char* text : {"2024-3-05", "2024-03-05 ", "2024-02-30", "24-03-05", "2024-03-05x", ""})
    EXPECT_FALSE(DateTime::ParseExact(text, "yyyy-MM-dd").has_value()) << text;
  EXPECT_FALSE(DateTime::ParseExact("2024-03-05 07:08:09 UTC", "yyyy-MM-dd HH:mm:ss 'GMT'").has_value());
  // The zeros in the pattern are literals, so an hour of 10 does not match them.
  EXPECT_FALSE(DateTime::ParseExact("2024/03/05 10:00:00", "yyyy/MM/dd 00:00:00").has_value());
}

TEST(DataDateTime, GeneralTextRoundTripsAndTheParseIsTolerant) {
  DateTime t = At(1999, 12, 31, 23, 59, 58);
  EXPECT_EQ(t.ToString(), "1999-12-31 23:59:58");
  EXPECT_EQ(*DateTime::Parse(t.ToString()), t);
  EXPECT_EQ(DateTime::Parse(t.ToString())->kind(), DateTimeKind::Local);

  struct Case {
    const char* text;
    DateTime expected;
    DateTimeKind kind;
  };
  const Case cases[] = {
      {"2024/1/2 3:04:05", At(2024, 1, 2, 3, 4, 5), DateTimeKind::Local},
      {"2024-01-02T03:04", At(2024, 1, 2, 3, 4), DateTimeKind::Local},
      {" 2024-01-02 ", At(2024, 1, 2), DateTimeKind::Local},
      {"2024-01-02 03:04:05.5", At(2024, 1, 2, 3, 4, 5, 500), DateTimeKind::Local},
      {"2024-01-02T03:04:05Z", At(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc), DateTimeKind::Utc},
      {"2024-01-02 03:04:05 GMT", At(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc), DateTimeKind::Utc},
  };
  // A trailing Z or GMT makes the result UTC, and the other texts are taken as local. The kind is
  // checked on its own, next to the value.
  for (const auto& c : cases) {
    auto parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    EXPECT_EQ(parsed->kind(), c.kind) << c.text;
  }
  for (const char* bad : {"", "yesterday", "2024-13-01", "2024-01-02 25:00", "2024-01-02 03:04:05 PM", "2024.01.02"})
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
}

TEST(DataDateTime, LocalAndUniversalConversionFollowTheTimeZone) {
  {
    // POSIX zone strings count westward, so "KST-9" is nine hours ahead of UTC: 20:00 UTC on 1
    // January is 05:00 on 2 January.
    ScopedTimeZone tz("KST-9");
    DateTime utc = At(2024, 1, 1, 20, 0, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    EXPECT_EQ(local, At(2024, 1, 2, 5, 0));
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().kind(), DateTimeKind::Utc);
  }
  {
    // Summer time: the same wall clock is one hour further from UTC in July than in January.
    ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    // The zone is one hour ahead in winter and two in summer, so noon becomes 11:00 UTC in January
    // and 10:00 UTC in July.
    EXPECT_EQ(At(2024, 1, 15, 12).ToUniversalTime(), At(2024, 1, 15, 11, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(At(2024, 7, 15, 12).ToUniversalTime(), At(2024, 7, 15, 10, 0, 0, 0, DateTimeKind::Utc));
    DateTime withMillis = At(2024, 7, 15, 12, 0, 0, 123);
    // C time conversions work in whole seconds, so this guards the 123 milliseconds on the way
    // there and back.
    EXPECT_EQ(withMillis.ToUniversalTime().ToLocalTime(), withMillis);
  }
}

TEST(DataDateTime, UnixSecondsAndThePinnedClock) {
  EXPECT_EQ(DateTime::FromUnixSeconds(0), At(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_DOUBLE_EQ(At(2001, 9, 9, 1, 46, 40, 0, DateTimeKind::Utc).ToUnixSeconds(), 1e9);
  // The fraction is kept as milliseconds: half a second is 500.
  EXPECT_EQ(DateTime::FromUnixSeconds(1.5).Millisecond(), 500);

  DateTime pinned = At(2030, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  DateTime::SetUtcNowOverride(pinned);
  EXPECT_EQ(DateTime::UtcNow(), pinned);
  EXPECT_EQ(DateTime::UtcNow().kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), pinned.ToLocalTime());
  // The override is static, so leaving it set would freeze the clock for tests that run later in
  // the same process.
  DateTime::SetUtcNowOverride(std::nullopt);
  EXPECT_GT(DateTime::UtcNow().Year(), 2000);
  EXPECT_LT(DateTime::UtcNow(), pinned);
}

}  // namespace
