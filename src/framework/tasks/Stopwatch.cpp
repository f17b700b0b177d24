/*
 * Derives the elapsed span from the local clock at each call and formats either that span or the
 * start day.
 */
#include "framework/tasks/Stopwatch.h"

#include "framework/tasks/Timer.h"

namespace ModuleStack {

using rt::data::DateTime;

std::string Stopwatch::StartTimeString() const { return startTime_.Format(Pallomir::kStoredTimePattern); }
// A start later than now gives a negative span.
rt::data::TimeSpan Stopwatch::Span() const { return DateTime::Now() - startTime_; }
std::string Stopwatch::Display() const { return Pallomir::DisplaySpan(Span(), "{0:d2}:{1:d2}:{2:d2}"); }
std::string Stopwatch::DisplayByFormat(std::string_view formatString) const {
  return Pallomir::DisplaySpan(Span(), formatString);
}

}  // namespace ModuleStack
