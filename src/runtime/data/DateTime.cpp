/*
 * Implements calendar arithmetic on a single 64-bit tick count: dates are turned into day numbers
 * and back, and text is written and read against a pattern. FromParts is the validating gate that
 * ParseExact, Parse and ToLocalTime go through, while FromTicks clamps instead of rejecting.
 * Format and ParseExact both walk the token list from Tokenize, so a pattern is split the same way
 * in both directions. Conversions between local time and UTC go through the C library's time zone
 * rules in whole seconds, with the sub-second ticks carried around them. The only changeable
 * shared state is the pinned clock value, which is touched under one mutex.
 */
#include "runtime/data/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <vector>

#include "runtime/Reset.h"

namespace rt::data {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March here, so the leap day is the last day of a year and needs no
  // special case. January and February therefore belong to the year before.
  y -= m <= 2;
  // An era is 400 years, always 146097 days. Subtracting 399 first makes the division round down
  // for negative years, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * months + 2) / 5 is the number of days before a month counted from March: 0, 31, 61 and
  // so on. For 1970-01-01 the year is 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras. The constants in
// the two functions belong together, so a change to one has to be mirrored in the other.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day count before dividing by 365, otherwise the last days of an
  // era would run into a year too many. For day 0, doe is 135080 and (135080 - 92 + 3 - 0) / 365
  // gives 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Month numbers 10 and 11 counted from March are January and February, which go back to the
  // following calendar year; this undoes the first step of DaysFromCivil.
  year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kEpochDays = 719162;  // days from 0001-01-01 to 1970-01-01
constexpr int64_t kEpochTicks = kEpochDays * TimeSpan::kTicksPerDay;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// Needs m within 1 to 12, because it indexes the table directly; FromParts tests the month before
// it calls this.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The scale is the number of ticks in one unit of value, so dividing it by the ticks of a
// millisecond gives milliseconds per unit. For 0.0015 with the scale of a second, ms is 1.5, which
// rounds to 2 and returns 20,000 ticks; -0.0015 gives -20,000.
int64_t RoundMillisTicks(double value, int64_t scale) {
  // Kept to the millisecond, halves away from zero.
  double ms = value * static_cast<double>(scale / TimeSpan::kTicksPerMillisecond);
  double rounded = ms >= 0 ? std::floor(ms + 0.5) : std::ceil(ms - 0.5);
  constexpr double kLimit = 9.2e14;  // keeps the tick count inside int64
  // The limit is applied while the number is still a double, since converting an out-of-range
  // double to an integer is undefined. 9.2e14 * 10,000 is 9.2e18, just below the int64 maximum of
  // about 9.22e18.
  if (rounded > kLimit) rounded = kLimit;
  if (rounded < -kLimit) rounded = -kLimit;
  return static_cast<int64_t>(rounded) * TimeSpan::kTicksPerMillisecond;
}

// A function-local static is built on first use, so the mutex and the value below work even when
// called during the static initialisation of another source file.
std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}
std::optional<DateTime>& NowOverride() {
  static std::optional<DateTime> value;
  return value;
}
// Initialising this constant registers the callback; the callback drops the pinned time, after
// which UtcNow reads the system clock again.
const bool kReset = RegisterReset(Layer::Runtime, "DateTime", [] {
  std::lock_guard lock(OverrideMutex());
  NowOverride().reset();
});

// A pattern split into fields and literal text.
struct Token {
  char letter = 0;  // 0 for literal text
  int count = 0;
  std::string literal;
};

// Splits "yyyy-MM" into a y field of 4, the literal "-" and an M field of 2. Neighbouring literal
// characters are merged into one token, whether they were quoted, escaped or plain.
std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  auto literal = [&](char c) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
    tokens.back().literal += c;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      if (end == std::string_view::npos) end = pattern.size();
      for (size_t k = i + 1; k < end; ++k) literal(pattern[k]);
      i = end;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      literal(pattern[++i]);
    } else if (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's' || c == 'f') {
      size_t run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c) ++run;
      tokens.push_back(Token{c, static_cast<int>(run), {}});
      // One less than the run, because the loop's own increment steps over the last letter.
      i += run - 1;
    } else {
      literal(c);
    }
  }
  return tokens;
}

// The width counts digits only, so a minus sign comes on top of it. Longer numbers are never cut:
// 2024 with width 3 stays "2024".
std::string Pad(int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Stops at maxDigits even when more digits follow, leaving them for the next field; that is how
// "yyyyMMdd" can be read without separators. On failure pos may already have moved, so callers
// give up rather than retry.
bool ReadDigits(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  return n >= minDigits;
}

}  // namespace

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(RoundMillisTicks(days, kTicksPerDay)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(RoundMillisTicks(hours, kTicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(RoundMillisTicks(minutes, kTicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(RoundMillisTicks(seconds, kTicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(RoundMillisTicks(ms, kTicksPerMillisecond)); }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  // The order matters: the year and month tests come before DaysInMonth, which would otherwise
  // index outside its table. Second 60 is refused as well.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  // DaysFromCivil counts from 1970, ticks from year 1, hence the shift: 1970-01-01 gives 0 +
  // 719162 days.
  int64_t days = DaysFromCivil(year, month, day) + kEpochDays;
  int64_t ticks = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                  minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                  millisecond * TimeSpan::kTicksPerMillisecond;
  return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  // The sum is a double, so around present-day dates the result falls on steps of 128 ticks (12.8
  // microseconds).
  double ticks = std::round(seconds * TimeSpan::kTicksPerSecond) + static_cast<double>(kEpochTicks);
  // Written as a negated test so that NaN, for which every comparison is false, also ends up at 0.
  if (!(ticks > 0)) ticks = 0;
  // kMaxTicks has no exact double and becomes one tick more; that still fits int64, and FromTicks
  // brings it back to kMaxTicks.
  if (ticks > static_cast<double>(kMaxTicks)) ticks = static_cast<double>(kMaxTicks);
  DateTime utc = FromTicks(static_cast<int64_t>(ticks), DateTimeKind::Utc);
  return kind == DateTimeKind::Utc ? utc : utc.ToLocalTime();
}

void DateTime::SetUtcNowOverride(std::optional<DateTime> utcNow) {
  std::lock_guard lock(OverrideMutex());
  // Keeps the ticks and sets the kind to Utc without converting, so a value of kind Local is taken
  // as if its digits were UTC.
  NowOverride() = utcNow ? std::optional<DateTime>(DateTime(utcNow->ticks_, DateTimeKind::Utc)) : std::nullopt;
}

DateTime DateTime::UtcNow() {
  {
    // The inner block limits the lock to reading the pinned value; the system clock is read after
    // it is released.
    std::lock_guard lock(OverrideMutex());
    if (NowOverride()) return *NowOverride();
  }
  auto since = std::chrono::system_clock::now().time_since_epoch();
  int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return FromTicks(ticks + kEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

double DateTime::ToUnixSeconds() const {
  DateTime utc = ToUniversalTime();
  return static_cast<double>(utc.ticks_ - kEpochTicks) / TimeSpan::kTicksPerSecond;
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kEpochDays, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kEpochDays, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kEpochDays, y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int64_t days = ticks_ / TimeSpan::kTicksPerDay - kEpochDays;
  // Distance from 1 January plus one, so 1 January is 1 and 1 March 2024 is 60 + 1 = 61.
  return static_cast<int>(days - DaysFromCivil(Year(), 1, 1)) + 1;
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  int64_t unixTicks = ticks_ - kEpochTicks;
  // Rounds down rather than toward zero, so the fraction is never negative before 1970. One tick
  // before the epoch gives secs -1 and fraction 9,999,999.
  int64_t secs = unixTicks >= 0 ? unixTicks / TimeSpan::kTicksPerSecond
                                : -((-unixTicks + TimeSpan::kTicksPerSecond - 1) / TimeSpan::kTicksPerSecond);
  int64_t fraction = unixTicks - secs * TimeSpan::kTicksPerSecond;
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm local{};
  if (!localtime_r(&t, &local)) return DateTime(ticks_, DateTimeKind::Local);
  // A leap second reported as 60 is lowered to 59, because FromParts would refuse it.
  auto parts = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec > 59 ? 59 : local.tm_sec, 0, DateTimeKind::Local);
  // Reached when the local date leaves years 1 to 9999, such as the first hours of year 1 in a
  // zone behind UTC. The ticks are then kept and only the kind changes.
  if (!parts) return DateTime(ticks_, DateTimeKind::Local);
  return FromTicks(parts->ticks_ + fraction, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  std::tm local{};
  local.tm_year = Year() - 1900;
  local.tm_mon = Month() - 1;
  local.tm_mday = Day();
  local.tm_hour = Hour();
  local.tm_min = Minute();
  local.tm_sec = Second();
  // A negative value tells mktime to work out for itself whether daylight saving time applies.
  local.tm_isdst = -1;
  std::time_t t = std::mktime(&local);
  // mktime returns -1 for failure but also for the valid second just before the epoch, whose local
  // year is 1969 or 1970 depending on the zone. Only in other years is -1 taken as failure, and
  // then the ticks are kept unconverted.
  if (t == static_cast<std::time_t>(-1) && !(Year() == 1969 || Year() == 1970))
    return DateTime(ticks_, DateTimeKind::Utc);
  int64_t fraction = ticks_ % TimeSpan::kTicksPerSecond;
  return FromTicks(static_cast<int64_t>(t) * TimeSpan::kTicksPerSecond + kEpochTicks + fraction, DateTimeKind::Utc);
}

std::string DateTime::Format(std::string_view pattern) const {
  int y, mo, d;
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kEpochDays, y, mo, d);
  std::string out;
  for (const Token& t : Tokenize(pattern)) {
    switch (t.letter) {
      case 0:
        out += t.literal;
        break;
      case 'y':
        // One or two letters write the year within its century, so 2007 becomes "07" for "yy";
        // longer runs pad the full year with zeros.
        out += t.count <= 2 ? Pad(y % 100, t.count) : Pad(y, t.count);
        break;
      case 'M':
        out += Pad(mo, t.count >= 2 ? 2 : 1);
        break;
      case 'd':
        out += Pad(d, t.count >= 2 ? 2 : 1);
        break;
      case 'H':
        out += Pad(Hour(), t.count >= 2 ? 2 : 1);
        break;
      case 'm':
        out += Pad(Minute(), t.count >= 2 ? 2 : 1);
        break;
      case 's':
        out += Pad(Second(), t.count >= 2 ? 2 : 1);
        break;
      case 'f': {
        // Cuts the seven digits instead of rounding, so 0.1299999 s with "ff" gives "12" and can
        // never spill into the next second.
        std::string seven = Pad(ticks_ % TimeSpan::kTicksPerSecond, 7);
        out += seven.substr(0, static_cast<size_t>(t.count > 7 ? 7 : t.count));
        break;
      }
    }
  }
  return out;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern, DateTimeKind kind) {
  // Fields that the pattern lacks keep these values, so a pattern with only a time yields a moment
  // on 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  size_t pos = 0;
  for (const Token& t : Tokenize(pattern)) {
    if (t.letter == 0) {
      // pos never exceeds text.size() here, so substr cannot throw; a text that is too short
      // simply compares unequal.
      if (text.substr(pos, t.literal.size()) != t.literal) return std::nullopt;
      pos += t.literal.size();
      continue;
    }
    int value = 0;
    int minDigits = t.count >= 2 ? 2 : 1;
    int maxDigits = 2;
    if (t.letter == 'y') minDigits = maxDigits = t.count <= 2 ? 2 : (t.count > 4 ? t.count : 4);
    if (t.letter == 'f') minDigits = maxDigits = t.count > 7 ? 7 : t.count;
    if (t.count >= 2 && t.letter != 'y' && t.letter != 'f') maxDigits = 2;
    if (!ReadDigits(text, pos, minDigits, maxDigits, value)) return std::nullopt;
    switch (t.letter) {
      case 'y':
        // Two-digit years always land in 2000 to 2099, so "99" is read as 2099.
        year = t.count <= 2 ? 2000 + value : value;
        break;
      case 'M':
        month = value;
        break;
      case 'd':
        day = value;
        break;
      case 'H':
        hour = value;
        break;
      case 'm':
        minute = value;
        break;
      case 's':
        second = value;
        break;
      case 'f': {
        int64_t f = value;
        // Scales the digits read up to ticks: "125" for "fff" is multiplied by 10 four times,
        // giving 1,250,000 ticks or 125 ms.
        for (int k = t.count; k < 7; ++k) f *= 10;
        fraction = f;
        break;
      }
    }
  }
  // Text left over after the last token is a mismatch. Field ranges are left to FromParts, as
  // ReadDigits only counts digits.
  if (pos != text.size()) return std::nullopt;
  auto result = FromParts(year, month, day, hour, minute, second, 0, kind);
  if (!result) return std::nullopt;
  // FromParts takes nothing finer than milliseconds, so the fraction is added afterwards; being
  // under one second, it cannot change the other fields.
  return DateTime(result->ticks_ + fraction, kind);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  DateTimeKind kind = DateTimeKind::Local;
  for (std::string_view suffix : {std::string_view(" GMT"), std::string_view(" UTC"), std::string_view("Z")}) {
    // The suffix goes before any field is read, so the checks for the end of the text below work
    // for both kinds. Text consisting of the suffix alone is not stripped and then fails at the
    // year.
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
      text.remove_suffix(suffix.size());
      kind = DateTimeKind::Utc;
      break;
    }
  }
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  if (!ReadDigits(text, pos, 4, 4, year)) return std::nullopt;
  if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return std::nullopt;
  char sep = text[pos++];
  if (!ReadDigits(text, pos, 1, 2, month)) return std::nullopt;
  // The second separator must equal the first, so "2024-01/02" is refused.
  if (pos >= text.size() || text[pos++] != sep) return std::nullopt;
  if (!ReadDigits(text, pos, 1, 2, day)) return std::nullopt;
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 1, 2, hour)) return std::nullopt;
    if (pos >= text.size() || text[pos++] != ':') return std::nullopt;
    if (!ReadDigits(text, pos, 2, 2, minute)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, 2, second)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        int64_t scale = TimeSpan::kTicksPerSecond;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          // Each digit is worth a tenth of the one before: in ".5" the 5 counts 1,000,000 ticks,
          // giving 5,000,000. Digits past the seventh are read but dropped, as they are finer than
          // a tick.
          if (digits < 7) {
            scale /= 10;
            fraction += (text[pos] - '0') * scale;
          }
          ++digits;
          ++pos;
        }
        if (digits == 0) return std::nullopt;
      }
    }
    if (pos != text.size()) return std::nullopt;
  }
  auto result = FromParts(year, month, day, hour, minute, second, 0, kind);
  if (!result) return std::nullopt;
  return DateTime(result->ticks_ + fraction, kind);
}

}  // namespace rt::data
