#pragma once
// A named elapsed-time stamp: the time it was started (local clock).
#include <string>
#include <string_view>

#include "runtime/data/DateTime.h"

namespace ModuleStack {

class Stopwatch {
 public:
  explicit Stopwatch(rt::data::DateTime startTime) : startTime_(startTime) {}
  void Init(rt::data::DateTime startTime) { startTime_ = startTime; }

  rt::data::DateTime StartTime() const { return startTime_; }
  std::string StartTimeString() const;  // "yyyy/MM/dd 00:00:00"
  // Now minus the start.
  rt::data::TimeSpan Span() const;
  std::string Display() const;
  std::string DisplayByFormat(std::string_view formatString) const;

 private:
  rt::data::DateTime startTime_;
};

}  // namespace ModuleStack
