#pragma once
// The one logging and assertion service. Information lines reach the engine log only while local
// logging is on; warnings and errors always do. When reporting is allowed (outside the EU, or once the
// terms were agreed) and the crash reporter is ready, every line also goes to the crash reporter.
// A failed assertion is written to the engine log as an exception beginning "[ASSERT]_" and never
// stops execution; where reporting is not allowed it has no effect at all.
#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"

namespace rt {
class Component;
}

namespace Pallomir::Diagnostics {

namespace detail {
inline void AppendPart(std::string& out, std::string_view s) { out.append(s); }
inline void AppendPart(std::string& out, const char* s) { out.append(s ? s : ""); }
inline void AppendPart(std::string& out, const std::string& s) { out.append(s); }
inline void AppendPart(std::string& out, char c) { out.push_back(c); }
inline void AppendPart(std::string& out, bool b) { out.append(rt::data::BoolText(b)); }
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int> = 0>
void AppendPart(std::string& out, T v) {
  out.append(std::to_string(v));
}
template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
void AppendPart(std::string& out, T v) {
  out.append(rt::data::FormatShortest(v));
}
template <class... Parts>
std::string Concat(const Parts&... parts) {
  std::string out;
  (AppendPart(out, parts), ...);
  return out;
}
}  // namespace detail

class Debugger {
 public:
  static constexpr std::string_view assertPrefix = "[ASSERT]_";

  static bool EnableLocalLog() { return enableLocalLog_.load(std::memory_order_relaxed); }
  static void SetEnableLocalLog(bool value) { enableLocalLog_.store(value, std::memory_order_relaxed); }

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Several parts are joined only when some sink takes the line, so a line nobody reads costs nothing.
  template <class... Parts, std::enable_if_t<(sizeof...(Parts) > 1), int> = 0>
  static void Log(const Parts&... parts) {
    if (!WillLogInfo()) return;
    Log(std::string_view(detail::Concat(parts...)));
  }
  template <class... Parts, std::enable_if_t<(sizeof...(Parts) > 1), int> = 0>
  static void LogWarning(const Parts&... parts) {
    LogWarning(std::string_view(detail::Concat(parts...)));
  }
  template <class... Parts, std::enable_if_t<(sizeof...(Parts) > 1), int> = 0>
  static void LogError(const Parts&... parts) {
    LogError(std::string_view(detail::Concat(parts...)));
  }

  static void Assert(bool condition);
  static void Assert(bool condition, std::string_view message);

  // Whether an information line would reach any sink now.
  static bool WillLogInfo() { return EnableLocalLog() || RemoteReady(); }
  // Reporting allowed and the crash reporter ready: lines also go to the crash reporter.
  static bool RemoteReady() { return Platform::CheckAndFixedFirebase() && Platform::IsReportingAllowed(); }

  static void SetADID(std::string_view adid);
  // The current call stack as text, without its first `skipLine` lines.
  static std::string BuildStackTrace(int skipLine);
  // The screen manager calls it on every screen, overlay and popup it shows; it checks nothing.
  static void AssertInspector(rt::Component* component);

  class Application {
   public:
    using LogCallback = void (*)(const std::string& condition, const std::string& stackTrace, rt::LogType type);
    // Adds (register true) or removes the handler; the engine log calls every registered handler.
    static void RegisterLogCallback(LogCallback handler, bool registerHandler);
  };

 private:
  friend class TraceListener;
  static void EnsureStarted() {
    if (!started_.load(std::memory_order_acquire)) Start();
  }
  static void Start();
  static void ToRemote(std::string_view message);

  // Defined in Debugger.cpp; the logger's reset (TraceListener) puts both back.
  static std::atomic<bool> enableLocalLog_;
  static std::atomic<bool> started_;
};

}  // namespace Pallomir::Diagnostics
