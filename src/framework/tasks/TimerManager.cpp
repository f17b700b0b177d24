#include "framework/tasks/TimerManager.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

namespace Pallomir {

namespace {
std::map<std::string, std::shared_ptr<Timer>>& cachedTimers() {
  static std::map<std::string, std::shared_ptr<Timer>> timers;
  return timers;
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "TimerManager", [] { cachedTimers().clear(); });
}  // namespace

std::optional<rt::data::DateTime> LoadStoredTime(const std::string& key, const char* operation) {
  std::string text = rt::Prefs::GetString(key);
  if (text.empty()) return std::nullopt;
  auto parsed = rt::data::DateTime::Parse(text);
  if (!parsed) Diagnostics::Debugger::LogWarning(operation, " : unreadable stored time under ", key, " : ", text);
  return parsed;
}

void TimerManager::SetTimer(const std::string& key, rt::data::DateTime destTime) {
  auto& cache = cachedTimers();
  auto it = cache.find(key);
  if (it != cache.end())
    it->second->Init(destTime);
  else
    it = cache.emplace(key, std::make_shared<Timer>(destTime)).first;
  SaveTimer(key, *it->second);
}

std::shared_ptr<Timer> TimerManager::GetTimer(const std::string& key) {
  auto& cache = cachedTimers();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return LoadTimer(key);
}

std::shared_ptr<Timer> TimerManager::LoadTimer(const std::string& key) {
  auto time = LoadStoredTime(key, "TimerManager.LoadTimer");
  if (!time) return nullptr;
  return std::make_shared<Timer>(*time);
}

void TimerManager::SaveTimer(const std::string& key, const Timer& timer) {
  rt::Prefs::SetString(key, timer.DestTimeString());
  rt::Prefs::Save();
}

void TimerManager::ClearCache() { cachedTimers().clear(); }

}  // namespace Pallomir
