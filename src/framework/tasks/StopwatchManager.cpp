/*
 * Forwards the static stopwatch calls to one NamedTimes store, where setting caches and persists
 * an entry and saving writes the given stopwatch without caching it.
 */
#include "framework/tasks/StopwatchManager.h"

#include "framework/tasks/NamedTimes.h"
#include "runtime/Reset.h"

namespace ModuleStack {

namespace {
using Stopwatches = Pallomir::NamedTimes<Stopwatch, &Stopwatch::StartTimeString>;
// Built on first use, so it does not depend on the order of static initialization.
Stopwatches& Cache() {
  static Stopwatches stopwatches("StopwatchManager.LoadStopwatch");
  return stopwatches;
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "StopwatchManager", [] { Cache().Clear(); });
}  // namespace

void StopwatchManager::SetStopwatch(const std::string& key) { SetStopwatch(key, rt::data::DateTime::Now()); }
void StopwatchManager::SetStopwatch(const std::string& key, rt::data::DateTime startTime) { Cache().Set(key, startTime); }
// A stopwatch set at 15:30 in this run keeps 15:30 here; once the cache is cleared it comes back
// as 00:00 of that day.
std::shared_ptr<Stopwatch> StopwatchManager::GetStopwatch(const std::string& key) { return Cache().Get(key); }
std::shared_ptr<Stopwatch> StopwatchManager::LoadStopwatch(const std::string& key) { return Cache().Load(key); }
void StopwatchManager::SaveStopwatch(const std::string& key, const Stopwatch& stopwatch) { Stopwatches::Save(key, stopwatch); }
void StopwatchManager::ClearCache() { Cache().Clear(); }

}  // namespace ModuleStack
