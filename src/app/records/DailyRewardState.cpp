/*
 * Answers from stored flags and timers whether the attendance gift and the daily spin are on
 * offer. Timers are read through DailyTimers::Get, which reports an implausible one as missing, so
 * callers handle both cases with one null check. The seventh reward flag switches between the two:
 * until it is set the spin answers no, and from then on the attendance does.
 */
#include "app/records/DailyRewardState.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/PlatformContext.h"
#include "framework/tasks/Timer.h"
#include "framework/tasks/TimerManager.h"
#include "framework/util/CompositeFormat.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::App, "DailyRewardState", [] { DailySpinState::OnCompleteSpin.Clear(); });

// A collection sets its timer one day ahead and stores only the date; two days leaves room for the
// time zones, nothing more.
constexpr double kPlausibleDaysAhead = 2.0;
}  // namespace

namespace DailyTimers {

std::shared_ptr<Pallomir::Timer> Get(std::string_view key) {
  std::shared_ptr<Pallomir::Timer> timer = Pallomir::TimerManager::GetTimer(std::string(key));
  if (timer && timer->Span().TotalDays() > kPlausibleDaysAhead) {
    Pallomir::Diagnostics::Debugger::LogWarning("DailyTimers : the timer ", key, " lies more than two days ahead (",
                                                timer->DestTimeString(), "); it counts as run out");
    return nullptr;
  }
  return timer;
}

bool IsDoneOrMissing(std::string_view key) {
  auto timer = Get(key);
  return !timer || timer->IsDone();
}

std::string Display(rt::data::TimeSpan left, std::string_view format) {
  if (left.Ticks() < 0) left = rt::data::TimeSpan();
  // Dividing the total ticks folds days into the hours: 1 day, 2 hours and 5 minutes left reads
  // "26:05:00" in the default format.
  const int64_t hours = left.Ticks() / rt::data::TimeSpan::kTicksPerHour;
  return Pallomir::FormatComposite(format, {hours, left.Minutes(), left.Seconds()});
}

}  // namespace DailyTimers

std::string Day7RewardState::RewardedKey(int day) { return std::string(REWARDED_PREFIX) + std::to_string(day); }

bool Day7RewardState::IsRewarded(int day) { return rt::Prefs::GetInt(RewardedKey(day), 0) == 1; }

bool Day7RewardState::IsDone7DayReward() { return IsRewarded(kDays - 1); }

bool Day7RewardState::IsDailyRewardChance() {
  PlatformContext* platform = Pallomir::Context::QVPlatform.get();
  // Without a platform object the run does not count as the first one.
  if ((platform && platform->isFirstRun) || IsDone7DayReward()) return false;
  return DailyTimers::IsDoneOrMissing(DAILY_KEY);
}

bool DailySpinState::IsDailySpinChance() {
  if (!Day7RewardState::IsDone7DayReward()) return false;
  // An accepted spin timer decides alone; the attendance timer is asked only when there is none.
  if (auto spin = DailyTimers::Get(SPIN_KEY)) return spin->IsDone();
  return DailyTimers::IsDoneOrMissing(Day7RewardState::DAILY_KEY);
}

bool DailySpinState::IsShowDailySpin() {
  if (!Day7RewardState::IsDone7DayReward()) return false;
  // A spin timer that is still running is enough here, though IsDailySpinChance then answers
  // false.
  return DailyTimers::Get(SPIN_KEY) != nullptr || DailyTimers::IsDoneOrMissing(Day7RewardState::DAILY_KEY);
}
