#pragma once
// The logger's companion: the context table of the run, the crash reporter's start with the player's
// identity, the process-wide unhandled-exception hook and the engine log hook, and an event-log queue
// with rate filters.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Routine.h"

namespace Pallomir::Diagnostics {

class TraceListener {
 public:
  using Table = std::vector<std::pair<std::string, std::string>>;  // insertion order

  static constexpr std::string_view KEY_LAST_EventLog = "debuger_EventLog";

  enum class FilterType { Duration = 0, Duplicate = 1 };

  struct EventLog {
    float tick = 0;  // real seconds since start when the entry was made
    std::string condition;
    std::string stacktrace;
    std::string type;

    EventLog() = default;
    EventLog(std::string condition, std::string stacktrace, std::string type);
    // The tick is not compared.
    bool operator==(const EventLog& o) const {
      return condition == o.condition && stacktrace == o.stacktrace && type == o.type;
    }
    std::string ToString() const;  // "{tick}:{type}\r\n{condition}\r\n{stacktrace}"
  };

  struct Filter {
    FilterType type;
    float time;
    int count;
    bool IsFiltered(const std::vector<EventLog>& queue, const EventLog& item) const;
    void Remove(std::vector<EventLog>& queue) const;
  };

  static bool enableLocalLog();
  static const std::vector<Filter>& filters();
  static std::vector<EventLog>& queueMsg();

  // Builds the context table from `param` and, when reporting is allowed now, starts crash reporting.
  static void Init(const Table& param);
  static void AddDefaultTable(std::string_view key, std::string_view val);
  // A copy of the context table; none before Init.
  static std::optional<Table> DefaultTable();

  // Waits for the analytics vendor's readiness check, then gives the crash reporter the identity.
  static rt::Routine CoInitCrashlytics();
  // The unhandled-exception hook: only an exception of exactly the plain base type is reported.
  static void OnUnresolvedExceptionHandler(std::exception_ptr exception);
  static void OnLogCallbackHandler(const std::string& condition, const std::string& stacktrace, rt::LogType type);
  static void ReportCrashlyticsNonFatal(const std::exception& exception);

  static bool FilterPolicyAdd(const EventLog& item);
  static void FilterPolicyRemove();
  static std::pair<std::string, std::string> GetMessageParts(std::string_view message, char delim);

  // Whether the hooks and the identity routine were set up in this run.
  static bool HooksInstalled();
  // rt::ResetAll: forgets the table and the hooks so the next use of the logger starts afresh.
  static const bool kReset;
};

}  // namespace Pallomir::Diagnostics
