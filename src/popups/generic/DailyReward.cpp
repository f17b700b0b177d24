/*
 * Keeps a daily reward calendar in the prefs, as one number per day plus the time of the last
 * collection. IsRewardDay compares that time with the clock, GetRewardDay turns the stored days
 * into the day due, and MarkTodayReward records it. Callers should ask IsRewardDay first, as
 * GetRewardDay asserts it.
 */
#include "popups/generic/DailyReward.h"

#include <cmath>
#include <string>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;
using rt::data::DateTime;

namespace Pallomir {

namespace {

const bool kReset = rt::RegisterReset(rt::Layer::Popups, "DailyReward", &DailyReward::Reset);

std::string DayKey(int day) { return std::string(DailyReward::kDayKeyPrefix) + std::to_string(day); }

}  // namespace

// Restores the settings only; the collected days in the prefs are untouched.
void DailyReward::Reset() {
  limit = 7;
  isProgressive = false;
  isRepeatDailyReward = false;
  timeType = TIME_TYPE::HOUR_24;
}

std::optional<DateTime> DailyReward::LastRewardTime() { return DateTime::Parse(rt::Prefs::GetString(kDateTimeKey)); }

// No readable last time counts as never collected. With HOUR_24, a collection at 10:00 makes the
// next one due just after 10:00 the next day; otherwise a new calendar date is enough.
bool DailyReward::IsRewardDay() {
  std::optional<DateTime> last = LastRewardTime();
  if (!last) return true;
  const DateTime now = DateTime::Now();
  if (timeType == TIME_TYPE::HOUR_24) return last->AddDays(1) < now;
  return last->Format("yyyy-MM-dd") != now.Format("yyyy-MM-dd");
}

int DailyReward::GetRewardDay() {
  Debugger::Assert(IsRewardDay(), "DailyReward.GetRewardDay : IsRewardDay false");
  return isProgressive ? GetProgressiveTypeRewardDay() : GetNotProgressiveTypeRewardDay();
}

int DailyReward::GetProgressiveTypeRewardDay() {
  for (int day = 1; day <= limit; ++day)
    if (rt::Prefs::GetInt(DayKey(day), 0) == 0) return day;
  if (!isRepeatDailyReward) return -1;
  ResetRewardDays();
  return 1;
}

// Missed days are skipped: with day 3 the highest collected and 2.5 days gone, the result is 3 + 2
// = 5. Past the limit it restarts at 1 or gives -1.
int DailyReward::GetNotProgressiveTypeRewardDay() {
  std::optional<DateTime> last = LastRewardTime();
  if (!last) return 1;
  int highest = -1;
  for (int day = 1; day <= limit; ++day)
    if (rt::Prefs::GetInt(DayKey(day), 0) > 0) highest = day;
  const double elapsed = std::floor((DateTime::Now() - *last).TotalDays());
  const long long day = static_cast<long long>(highest) + static_cast<long long>(elapsed);
  if (day <= limit) return static_cast<int>(day);
  if (!isRepeatDailyReward) return -1;
  ResetRewardDays();
  return 1;
}

void DailyReward::MarkTodayReward() {
  // The day is worked out before the new time is written, because the calculation reads the old
  // one.
  const int day = GetRewardDay();
  if (day < 1) {
    Debugger::LogWarning("DailyReward.MarkTodayReward : no day is due");
    return;
  }
  rt::Prefs::SetInt(DayKey(day), 1);
  rt::Prefs::SetString(kDateTimeKey, DateTime::Now().Format("yyyy/MM/dd HH:mm:ss"));
  rt::Prefs::Save();
}

bool DailyReward::HasRecivedReward(int rewardDay) { return rt::Prefs::GetInt(DayKey(rewardDay), 0) > 0; }

void DailyReward::ResetRewardDays() {
  for (int day = 1; day <= limit; ++day) {
    rt::Prefs::SetInt(DayKey(day), 0);
    rt::Prefs::Save();
  }
}

}  // namespace Pallomir
