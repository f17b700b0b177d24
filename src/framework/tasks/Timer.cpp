/*
 * Compares a countdown's destination with the local clock on every call and supplies the span
 * formatting that stopwatches share.
 */
#include "framework/tasks/Timer.h"

#include "framework/util/CompositeFormat.h"

namespace Pallomir {

using rt::data::DateTime;
using rt::data::TimeSpan;

std::string DisplaySpan(TimeSpan span, std::string_view formatString) {
  // These are components, not totals: a span of 1 day 02:03:04 passes 2, 3 and 4.
  return FormatComposite(formatString, {span.Hours(), span.Minutes(), span.Seconds()});
}

std::string Timer::DestTimeString() const { return destTime_.Format(kStoredTimePattern); }
// The exact destination moment already counts as done.
bool Timer::IsDone() const { return destTime_ <= DateTime::Now(); }
TimeSpan Timer::Span() const { return destTime_ - DateTime::Now(); }
std::string Timer::Display() const { return DisplaySpan(Span(), "{0:d2}:{1:d2}:{2:d2}"); }
std::string Timer::DisplayByFormat(std::string_view formatString) const { return DisplaySpan(Span(), formatString); }

}  // namespace Pallomir
