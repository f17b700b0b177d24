/*
 * Finds the next moment the local clock shows a given time; the fixed date in the check serves
 * only to validate the parts.
 */
#include "framework/util/VQTool.h"

#include "runtime/Log.h"

namespace VQExtention {

using rt::data::DateTime;
using rt::data::TimeSpan;

DateTime VQTool::GetNextTime(int hour, int min, int sec) {
  DateTime now = DateTime::Now();
  if (!DateTime::FromParts(2000, 1, 1, hour, min, sec)) {
    rt::Log::Error("VQTool.GetNextTime : not a clock time " + std::to_string(hour) + ":" + std::to_string(min) + ":" +
                   std::to_string(sec));
    return now;
  }
  TimeSpan clock = TimeSpan::FromParts(0, hour, min, sec);
  DateTime today = now.Date().Add(clock);
  // Strictly later: at exactly 09:00:00, asking for 09:00:00 gives tomorrow.
  if (today > now) return today;
  return now.AddDays(1).Date().Add(clock);
}

}  // namespace VQExtention
