#pragma once
// The stored state of the two daily rewards, read by the world map and its overlay, written by their
// popups (a later layer, whose handlers derive from these classes, so the state reads as
// Day7RewardPopupHandler::IsDailyRewardChance() and so on).
//
// The seven-day attendance keeps one key per collection day, "Day7Reward0" .. "Day7Reward6" (1 once
// taken), and the timer "dailyRewardDate" (collection time plus one day). The daily spin keeps the timer
// "COOKIE_DAILY_SPIN" (the end of the last spin plus one day) and "COOKIE_DAILY_AD_SPIN" (1 while the
// extra spin a video paid for is under way).
//
// A stored timer more than two days ahead cannot have come from a collection (each sets one day ahead):
// it is logged and counted as run out, so a changed clock or a damaged store cannot stop the rewards.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/data/DateTime.h"
#include "runtime/tk/UIItem.h"

namespace Pallomir {
class Timer;
}

class Day7RewardState {
 public:
  static constexpr std::string_view REWARDED_PREFIX = "Day7Reward";
  static constexpr std::string_view DAILY_KEY = "dailyRewardDate";
  static constexpr int kDays = 7;

  // "Day7Reward" followed by the day (0 .. 6).
  static std::string RewardedKey(int day);
  static bool IsRewarded(int day);
  // Only the seventh key decides.
  static bool IsDone7DayReward();
  // Never on the installation's first run nor after the seventh gift; else when the attendance timer is
  // missing or has run out.
  static bool IsDailyRewardChance();
};

class DailySpinState {
 public:
  static constexpr std::string_view SPIN_KEY = "COOKIE_DAILY_SPIN";
  static constexpr std::string_view SPIN_AD_KEY = "COOKIE_DAILY_AD_SPIN";

  // After the seventh gift: the spin's timer has run out, or (no spin yet) the attendance timer has.
  static bool IsDailySpinChance();
  // The world overlay's spin button: after the seventh gift, once there is a spin timer or the
  // attendance timer has run out; it stays from then on.
  static bool IsShowDailySpin();
  // Raised at the end of every spin (the overlay's button restarts its countdown).
  static inline rt::tk::UIEvent<> OnCompleteSpin;
};

namespace DailyTimers {
// The named timer as the daily rewards read it: none when missing, unreadable or implausibly far ahead
// (logged).
std::shared_ptr<Pallomir::Timer> Get(std::string_view key);
// Missing counts as run out.
bool IsDoneOrMissing(std::string_view key);
// "hh:mm:ss" of what is left, the days counted into the hours (a whole day left reads "24:00:00"),
// through a composite format with placeholders 0, 1 and 2; "00:00:00" once nothing is left.
std::string Display(rt::data::TimeSpan left, std::string_view format = "{0:d2}:{1:d2}:{2:d2}");
}  // namespace DailyTimers
