/*
 * One table of timers, shared by the whole process, backs the static calls that set, get, load and
 * clear; saving uses a static function of the table's type instead. LoadStoredTime is separate and
 * reads a date text straight from the preference store.
 */
#include "framework/tasks/TimerManager.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

namespace Pallomir {

namespace {
using Timers = NamedTimes<Timer, &Timer::DestTimeString>;
// Built on the first call, so static initialisation order doesn't matter to callers.
Timers& Cache() {
  static Timers timers("TimerManager.LoadTimer");
  return timers;
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "TimerManager", [] { Cache().Clear(); });
}  // namespace

// Empty and unparsable text both answer nullopt, but only the latter logs a warning.
std::optional<rt::data::DateTime> LoadStoredTime(const std::string& key, const char* operation) {
  std::string text = rt::Prefs::GetString(key);
  if (text.empty()) return std::nullopt;
  auto parsed = rt::data::DateTime::Parse(text);
  if (!parsed) Diagnostics::Debugger::LogWarning(operation, " : unreadable stored time under ", key, " : ", text);
  return parsed;
}

void TimerManager::SetTimer(const std::string& key, rt::data::DateTime destTime) { Cache().Set(key, destTime); }
std::shared_ptr<Timer> TimerManager::GetTimer(const std::string& key) { return Cache().Get(key); }
std::shared_ptr<Timer> TimerManager::LoadTimer(const std::string& key) { return Cache().Load(key); }
void TimerManager::SaveTimer(const std::string& key, const Timer& timer) { Timers::Save(key, timer); }
void TimerManager::ClearCache() { Cache().Clear(); }

}  // namespace Pallomir
