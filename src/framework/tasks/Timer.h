#pragma once
// A named countdown's destination time (local clock); done once the time is reached.
#include <string>
#include <string_view>

#include "runtime/data/DateTime.h"

namespace Pallomir {

class Timer {
 public:
  explicit Timer(rt::data::DateTime destTime) : destTime_(destTime) {}
  void Init(rt::data::DateTime destTime) { destTime_ = destTime; }

  rt::data::DateTime DestTime() const { return destTime_; }
  // The stored form: the day only, "yyyy/MM/dd 00:00:00".
  std::string DestTimeString() const;
  bool IsDone() const;
  // Destination minus now: negative once done.
  rt::data::TimeSpan Span() const;
  // "hh:mm:ss" of the span's hours, minutes and seconds components (days are not shown).
  std::string Display() const;
  // The same three components through a composite format with placeholders 0, 1 and 2.
  std::string DisplayByFormat(std::string_view formatString) const;

 private:
  rt::data::DateTime destTime_;
};

// The day-precision stored form shared by timers and stopwatches.
inline constexpr std::string_view kStoredTimePattern = "yyyy/MM/dd 00:00:00";
std::string DisplaySpan(rt::data::TimeSpan span, std::string_view formatString);

}  // namespace Pallomir
