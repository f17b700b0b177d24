#pragma once
// Short English texts for a time relative to now, and the start of a week.
#include <string>

#include "runtime/data/DateTime.h"

namespace Pallomir {

class DateTimeHelper {
 public:
  static constexpr int SECOND = 1;
  static constexpr int MINUTE = 60 * SECOND;
  static constexpr int HOUR = 60 * MINUTE;
  static constexpr int DAY = 24 * HOUR;
  static constexpr int MONTH = 30 * DAY;

  // "Right Now!", "3 Minutes Ago", "In An Hour", "Yesterday", ... against the current UTC time.
  static std::string GetFriendlyRelativeTime(rt::data::DateTime dateTime);
  // The span from `input` to now (local): "Seconds", "5 Min", "3 Hrs from Now", ...
  static std::string ToRelativeDate(rt::data::DateTime input);
  static std::string ToRelativeDate(rt::data::TimeSpan oSpan);
  // Midnight of the last day on or before `dt` that falls on `startOfWeek` (Sunday 0 ... Saturday 6).
  static rt::data::DateTime StartOfWeek(rt::data::DateTime dt, int startOfWeek);
};

}  // namespace Pallomir
