#pragma once
// Calendar date and time of day at 100 ns resolution ("ticks" since 0001-01-01 00:00:00), local or UTC,
// with the text forms the game stores and sends.
//
// The general text form is "yyyy-MM-dd HH:mm:ss" (ToString / Parse): stable across machines and
// locales, and it round-trips any value to the second.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt::data {

class TimeSpan {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  // Fractions are kept to the millisecond, rounded away from zero at the half.
  static TimeSpan FromDays(double days);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);
  static constexpr TimeSpan FromParts(int days, int hours, int minutes, int seconds, int milliseconds = 0) {
    return TimeSpan(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
                    seconds * kTicksPerSecond + milliseconds * kTicksPerMillisecond);
  }

  constexpr int64_t Ticks() const { return ticks_; }
  double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }
  // Components carry the span's sign: -1 h 30 min has Hours() == -1 and Minutes() == -30.
  int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Local, Utc };

class DateTime {
 public:
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  // The minimum value, 0001-01-01 00:00:00 local: the "not set" marker of stored times.
  constexpr DateTime() = default;
  static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Local) {
    return DateTime(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks), kind);
  }
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks, DateTimeKind::Local); }
  // None when a part is out of range (month 13, 30 February, hour 24...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Local);
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);

  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today() { return Now().Date(); }
  // Tests pin the clock here (a UTC moment); none restores the system clock.
  static void SetUtcNowOverride(std::optional<DateTime> utcNow);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind kind() const { return kind_; }
  // Seconds since 1970-01-01 00:00 UTC (a local value is converted first), with the fraction.
  double ToUnixSeconds() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
  // Sunday 0 ... Saturday 6.
  int DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }
  int DayOfYear() const;
  // Midnight of the same day, same kind.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

  // Results are clamped to the representable range.
  DateTime Add(TimeSpan span) const { return FromTicks(ticks_ + span.Ticks(), kind_); }
  DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
  DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
  DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
  DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
  DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }

  // Through the system's time zone rules; a value already of that kind is returned unchanged.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // Compared by ticks only, whatever the kind (as stored times have always been compared).
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }
  friend constexpr TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks_ - b.ticks_); }

  // Pattern letters: yyyy (or yy) year, MM/M month, dd/d day, HH/H hour 0-23, mm/m minute, ss/s second,
  // f..fffffff fraction digits; text in '...' or "..." and a character after "\" are literal, as is
  // every other character (so "yyyy/MM/dd 00:00:00" writes the midnight digits as they stand).
  std::string Format(std::string_view pattern) const;
  // The exact inverse of Format for the same pattern: two-letter fields need two digits, the text must
  // match whole. None when it does not or a field is out of range.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                            DateTimeKind kind = DateTimeKind::Local);

  // The general form "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const { return Format("yyyy-MM-dd HH:mm:ss"); }
  // Reads the general form and its near relatives: "/" as date separator, one-digit month, day or hour,
  // "T" between date and time, no seconds or no time at all, a fraction after the seconds. A trailing
  // "Z", " UTC" or " GMT" makes the value UTC; otherwise it is local.
  static std::optional<DateTime> Parse(std::string_view text);

 private:
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Local;
};

}  // namespace rt::data
