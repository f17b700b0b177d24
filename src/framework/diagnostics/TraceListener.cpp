/*
 * Keeps the context table of a run, installs the terminate handler and the log callback, and holds
 * a rate-limited queue of log entries. Init builds the table once and then, if reporting is
 * allowed, installs the hooks and starts the routine that passes on the player's identity. An
 * uncaught exception goes from OnTerminate through OnUnresolvedExceptionHandler to the
 * CrashReporter. The state sits in one function-local object; Init, the table methods and the
 * reset take its mutex.
 */
#include "framework/diagnostics/TraceListener.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>

#include "framework/diagnostics/Debugger.h"
#include "framework/diagnostics/ICrashReporter.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Application.h"
#include "runtime/Time.h"
#include "runtime/data/Crypto.h"
#include "runtime/data/DateTime.h"
#include "runtime/Reset.h"

namespace Pallomir::Diagnostics {

namespace {

struct State {
  std::mutex mutex;
  std::optional<TraceListener::Table> defaultTable;
  std::vector<TraceListener::EventLog> queueMsg;
  bool hooksInstalled = false;
  std::terminate_handler previousTerminate = nullptr;
};
State& S() {
  static State s;
  return s;
}

const std::vector<TraceListener::Filter>& Filters() {
  using FT = TraceListener::FilterType;
  // Each entry is type, seconds, count. The first allows two equal entries in 5 seconds; the next
  // four cap all entries at 5 in 5, 10 in 20, 15 in 80 and 20 in 320 seconds. The last has count
  // 0, which blocks nothing and makes Remove drop entries older than 320 seconds.
  static const std::vector<TraceListener::Filter> filters = {
      {FT::Duplicate, 5, 2}, {FT::Duration, 5, 5},    {FT::Duration, 20, 10},
      {FT::Duration, 80, 15}, {FT::Duration, 320, 20}, {FT::Duration, 320, 0},
  };
  return filters;
}

// A known key keeps its place and gets the new value, so the table holds a key once and stays in
// insertion order.
void Put(TraceListener::Table& table, std::string_view key, std::string_view val) {
  for (auto& [k, v] : table)
    if (k == key) {
      v = val;
      return;
    }
  table.emplace_back(key, val);
}

// A terminate handler must not return, so abort follows when the earlier handler is missing or
// comes back. current_exception is null when terminate was called with no exception in flight, and
// then nothing is reported.
[[noreturn]] void OnTerminate() {
  if (auto ex = std::current_exception()) TraceListener::OnUnresolvedExceptionHandler(ex);
  std::terminate_handler previous = S().previousTerminate;
  if (previous) previous();
  std::abort();
}

void StartIdentityRoutine() { TaskManager::StartRoutine(TraceListener::CoInitCrashlytics()); }

std::string Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return std::string(s.substr(b, e - b + 1));
}

float Now() { return rt::Time::realtimeSinceStartup(); }

}  // namespace

// ---- Event log ------------------------------------------------------------------------------------

TraceListener::EventLog::EventLog(std::string c, std::string s, std::string t)
    : tick(Now()), condition(std::move(c)), stacktrace(std::move(s)), type(std::move(t)) {}

std::string TraceListener::EventLog::ToString() const {
  return rt::data::FormatShortest(tick) + ":" + type + "\r\n" + condition + "\r\n" + stacktrace;
}

bool TraceListener::Filter::IsFiltered(const std::vector<EventLog>& queue, const EventLog& item) const {
  if (count == 0) return false;
  float now = Now();
  int n = 0;
  for (const EventLog& e : queue)
    if (now - e.tick <= time && (type == FilterType::Duration || e == item)) ++n;
  return n >= count;
}

void TraceListener::Filter::Remove(std::vector<EventLog>& queue) const {
  if (type == FilterType::Duplicate) return;
  float now = Now();
  if (count == 0) {
    std::erase_if(queue, [&](const EventLog& e) { return now - e.tick > time; });
    return;
  }
  // Newest to oldest: of the recent entries keep the newest `count`; older entries stay.
  int kept = 0;
  // Walking from the back keeps the indexes still to visit valid after an erase. With 5 seconds
  // and count 5, seven recent entries lose the two oldest.
  for (size_t i = queue.size(); i-- > 0;) {
    if (now - queue[i].tick > time) continue;
    if (kept < count)
      ++kept;
    else
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool TraceListener::enableLocalLog() { return Debugger::EnableLocalLog(); }
const std::vector<TraceListener::Filter>& TraceListener::filters() { return Filters(); }
std::vector<TraceListener::EventLog>& TraceListener::queueMsg() { return S().queueMsg; }

// The item is tested before it joins the queue, and one refusing filter is enough: with two equal
// entries in the last 5 seconds, a third is turned away. The queue is used here without the mutex,
// so calls must not overlap.
bool TraceListener::FilterPolicyAdd(const EventLog& item) {
  auto& queue = S().queueMsg;
  for (const Filter& f : Filters())
    if (f.IsFiltered(queue, item)) return false;
  queue.push_back(item);
  return true;
}

void TraceListener::FilterPolicyRemove() {
  for (const Filter& f : Filters()) f.Remove(S().queueMsg);
}

std::pair<std::string, std::string> TraceListener::GetMessageParts(std::string_view message, char delim) {
  // Splits at the first delimiter only: with ':' the text "A: b:c" gives "A" and "b:c". Without a
  // delimiter the text comes back untrimmed under the name "Exception".
  auto pos = message.find(delim);
  if (pos == std::string_view::npos) return {"Exception", std::string(message)};
  return {Trim(message.substr(0, pos)), Trim(message.substr(pos + 1))};
}

// ---- Context table and start ----------------------------------------------------------------------

void TraceListener::Init(const Table& param) {
  {
    std::lock_guard lock(S().mutex);
    if (S().defaultTable) return;
    Table table;
    table.emplace_back("startup", rt::data::DateTime::UtcNow().Format("yyyy-MM-dd HH:mm:ss.fff"));
    table.emplace_back("session", rt::data::NewGuid());
    // Put lets an entry in param replace the startup or session value made above.
    for (auto& [k, v] : param) Put(table, k, v);
    S().defaultTable = std::move(table);
  }
  // Decided once per run: a device that may not report at the first use never gets the hooks.
  if (!Platform::IsReportingAllowed()) return;
  {
    std::lock_guard lock(S().mutex);
    if (S().hooksInstalled) return;
    S().hooksInstalled = true;
    S().previousTerminate = std::set_terminate(OnTerminate);
  }
  // Routines start on the main thread; a first use elsewhere hands the start over.
  if (rt::Application::IsMainThread())
    StartIdentityRoutine();
  else
    MainThreadKeeper::AddQueue(StartIdentityRoutine);
  Debugger::Application::RegisterLogCallback(&TraceListener::OnLogCallbackHandler, true);
}

void TraceListener::AddDefaultTable(std::string_view key, std::string_view val) {
  std::lock_guard lock(S().mutex);
  if (!S().defaultTable) {
    rt::Log::Error("AddDefaultTable defaultTable is null : " + std::string(key) + "/" + std::string(val));
    return;
  }
  Put(*S().defaultTable, key, val);
}

std::optional<TraceListener::Table> TraceListener::DefaultTable() {
  std::lock_guard lock(S().mutex);
  return S().defaultTable;
}

rt::Routine TraceListener::CoInitCrashlytics() {
  while (!Platform::FinishedCheckFirebase()) co_yield nullptr;
  if (Platform::CheckAndFixedFirebase()) {
    // Fetched after the wait, so a reporter installed in the meantime gets the identity.
    ICrashReporter& reporter = CrashReporter::Get();
    reporter.SetUserId(Profile::ADID());
    reporter.SetCustomKey("it", Profile::InstallTimeStr());
    reporter.SetCustomKey("iv", Profile::InstallVersion());
  } else {
    Debugger::Log("Can not use Firebasere Crashlytics in Debugger...");
  }
}

// ---- Hooks ------------------------------------------------------------------------------------------

void TraceListener::OnUnresolvedExceptionHandler(std::exception_ptr exception) {
  if (!exception) return;
  // The outer try catches what the reporting itself throws; an exception escaping from here would
  // keep OnTerminate from calling the earlier handler.
  try {
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      // typeid on the reference gives the dynamic type, so a std::runtime_error is caught here but
      // not reported.
      if (typeid(e) == typeid(std::exception)) ReportCrashlyticsNonFatal(e);
    } catch (...) {
      // Not an exception of the base type: not reported.
    }
  } catch (...) {
    rt::Log::Info("Debuger: Failed to resolve exception");
  }
}

void TraceListener::OnLogCallbackHandler(const std::string&, const std::string&, rt::LogType) {}

void TraceListener::ReportCrashlyticsNonFatal(const std::exception& exception) {
  if (!Platform::CheckAndFixedFirebase()) return;
  CrashReporter::Get().RecordException(exception.what());
}

bool TraceListener::HooksInstalled() {
  std::lock_guard lock(S().mutex);
  return S().hooksInstalled;
}

const bool TraceListener::kReset = rt::RegisterReset(rt::Layer::Framework, "TraceListener", [] {
  Debugger::Application::RegisterLogCallback(&TraceListener::OnLogCallbackHandler, false);
  std::lock_guard lock(S().mutex);
  // Without hooks previousTerminate is null, and setting it would discard whatever handler is
  // active.
  if (S().hooksInstalled) std::set_terminate(S().previousTerminate);
  S().hooksInstalled = false;
  S().previousTerminate = nullptr;
  S().defaultTable.reset();
  S().queueMsg.clear();
  Debugger::started_.store(false, std::memory_order_release);
  Debugger::SetEnableLocalLog(false);
});

}  // namespace Pallomir::Diagnostics
