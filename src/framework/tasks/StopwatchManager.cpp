#include "framework/tasks/StopwatchManager.h"

#include <map>

#include "framework/tasks/TimerManager.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

namespace ModuleStack {

namespace {
std::map<std::string, std::shared_ptr<Stopwatch>>& cachedStopwatchs() {
  static std::map<std::string, std::shared_ptr<Stopwatch>> stopwatches;
  return stopwatches;
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "StopwatchManager", [] { cachedStopwatchs().clear(); });
}  // namespace

void StopwatchManager::SetStopwatch(const std::string& key) { SetStopwatch(key, rt::data::DateTime::Now()); }

void StopwatchManager::SetStopwatch(const std::string& key, rt::data::DateTime startTime) {
  auto& cache = cachedStopwatchs();
  auto it = cache.find(key);
  if (it != cache.end())
    it->second->Init(startTime);
  else
    it = cache.emplace(key, std::make_shared<Stopwatch>(startTime)).first;
  SaveStopwatch(key, *it->second);
}

std::shared_ptr<Stopwatch> StopwatchManager::GetStopwatch(const std::string& key) {
  auto& cache = cachedStopwatchs();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return LoadStopwatch(key);
}

std::shared_ptr<Stopwatch> StopwatchManager::LoadStopwatch(const std::string& key) {
  auto time = Pallomir::LoadStoredTime(key, "StopwatchManager.LoadStopwatch");
  if (!time) return nullptr;
  return std::make_shared<Stopwatch>(*time);
}

void StopwatchManager::SaveStopwatch(const std::string& key, const Stopwatch& stopwatch) {
  rt::Prefs::SetString(key, stopwatch.StartTimeString());
  rt::Prefs::Save();
}

void StopwatchManager::ClearCache() { cachedStopwatchs().clear(); }

}  // namespace ModuleStack
