#pragma once
// A general daily-reward calendar that no screen uses (the seven-day attendance keeps its own
// records): which reward day is due, and the days received, in the preference store.
//   "PallomirDailyRewardDateTime"  the moment of the last reward, "yyyy/MM/dd HH:mm:ss"
//   "PallomirDailyReward<n>"       1 once day n (1 .. limit) was received, 0 after a reset
// Progressive days are taken in order whenever a day is due; non-progressive days follow the calendar
// (a day missed is a day skipped).
#include <optional>

#include "runtime/data/DateTime.h"

namespace Pallomir {

class DailyReward {
 public:
  enum class TIME_TYPE { HOUR_24 = 0, DAY_1 = 1 };

  // The settings (the runtime's reset puts them back: 7 days, not progressive, no repeat, 24 hours).
  inline static int limit = 7;
  inline static bool isProgressive = false;
  inline static bool isRepeatDailyReward = false;
  inline static TIME_TYPE timeType = TIME_TYPE::HOUR_24;

  static constexpr const char* kDateTimeKey = "PallomirDailyRewardDateTime";
  static constexpr const char* kDayKeyPrefix = "PallomirDailyReward";

  static bool IsRewardDay();
  // The day due (1 .. limit), or -1 when none is (every day taken, or the calendar ran past its end).
  static int GetRewardDay();
  // Marks the day due as received now; with no day due nothing is written.
  static void MarkTodayReward();
  static bool HasRecivedReward(int rewardDay);
  static void ResetRewardDays();
  static int GetProgressiveTypeRewardDay();
  static int GetNotProgressiveTypeRewardDay();

  // The stored moment of the last reward, when there is a readable one.
  static std::optional<rt::data::DateTime> LastRewardTime();
  static void Reset();
};

}  // namespace Pallomir
