#pragma once
// Named stopwatches kept like the named timers: cached for the run, stored at day precision.
#include <memory>
#include <string>

#include "framework/tasks/Stopwatch.h"

namespace ModuleStack {

class StopwatchManager {
 public:
  static void SetStopwatch(const std::string& key);  // started now
  static void SetStopwatch(const std::string& key, rt::data::DateTime startTime);
  static std::shared_ptr<Stopwatch> GetStopwatch(const std::string& key);
  static std::shared_ptr<Stopwatch> LoadStopwatch(const std::string& key);
  static void SaveStopwatch(const std::string& key, const Stopwatch& stopwatch);
  static void ClearCache();
};

}  // namespace ModuleStack
