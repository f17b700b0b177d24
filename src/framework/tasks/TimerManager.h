#pragma once
// Named countdowns kept in the preference store under their bare key, at day precision. What this run
// set is cached with its full time; otherwise the stored day is read afresh on every call.
#include <memory>
#include <string>

#include "framework/tasks/NamedTimes.h"
#include "framework/tasks/Timer.h"

namespace Pallomir {

class TimerManager {
 public:
  // Updates or creates the cached timer, then stores it and flushes the store.
  static void SetTimer(const std::string& key, rt::data::DateTime destTime);
  // The cached timer, else the stored one (not cached); none when absent or unreadable.
  static std::shared_ptr<Timer> GetTimer(const std::string& key);
  static std::shared_ptr<Timer> LoadTimer(const std::string& key);
  static void SaveTimer(const std::string& key, const Timer& timer);
  // Forgets what this run set, as a restart does.
  static void ClearCache();
};

}  // namespace Pallomir
