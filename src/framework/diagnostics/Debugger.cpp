/*
 * Sends log lines to the engine log and, when reporting is allowed, to the crash reporter, and
 * turns failed assertions into logged exceptions with a stack trace. The first line or failed
 * assertion starts the service, which hands a table of app and device facts to the trace listener.
 * Engine log lines are also passed to registered handlers through a list that is replaced whole,
 * so logging threads never see a half-made change.
 */
#include "framework/diagnostics/Debugger.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/diagnostics/ICrashReporter.h"
#include "framework/platform/NativeInterface.h"
#include "framework/diagnostics/TraceListener.h"
#include "runtime/Application.h"
#include "runtime/Reset.h"

namespace Pallomir::Diagnostics {

std::atomic<bool> Debugger::enableLocalLog_{false};
std::atomic<bool> Debugger::started_{false};

// ---- Crash reporter in use ----------------------------------------------------------------------

namespace {
NullCrashReporter g_nullReporter;
// Points at the null reporter when none is set, so Get can return a reference and callers need no
// null test.
std::atomic<ICrashReporter*> g_reporter{&g_nullReporter};
const bool kCrashReporterReset = rt::RegisterReset(rt::Layer::Framework, "CrashReporter", [] { CrashReporter::Set(nullptr); });
}  // namespace

ICrashReporter& CrashReporter::Get() { return *g_reporter.load(std::memory_order_acquire); }
void CrashReporter::Set(ICrashReporter* reporter) {
  // Only the pointer is kept, so the reporter must outlive its use here; passing null puts the
  // null reporter back.
  g_reporter.store(reporter ? reporter : &g_nullReporter, std::memory_order_release);
}

// ---- Start ------------------------------------------------------------------------------------------

void Debugger::Start() {
  static std::mutex startMutex;
  std::lock_guard lock(startMutex);
  // Tested again under the lock: two threads may both have found the service not started, and the
  // second must not run Init again.
  if (started_.load(std::memory_order_acquire)) return;
  // Marked first: lines logged while the context table is built go straight through.
  started_.store(true, std::memory_order_release);
  TraceListener::Table param = {
      {"app_id", NativeInterface::GetBundleIdentifier()},
      {"app_ver", NativeInterface::GetBundleVersion()},
      {"store_type", "GoogleStore"},
      {"device_model", rt::Application::deviceModel()},
  };
  TraceListener::Init(param);
}

// ---- Lines ------------------------------------------------------------------------------------------

void Debugger::ToRemote(std::string_view message) { CrashReporter::Get().Log(message); }

void Debugger::Log(std::string_view message) {
  EnsureStarted();
  if (EnableLocalLog()) rt::Log::Info(message);
  if (RemoteReady()) ToRemote(message);
}

void Debugger::LogWarning(std::string_view message) {
  EnsureStarted();
  rt::Log::Warning(message);
  if (RemoteReady()) ToRemote(message);
}

void Debugger::LogError(std::string_view message) {
  EnsureStarted();
  rt::Log::Error(message);
  if (RemoteReady()) ToRemote(message);
}

// ---- Assertions -------------------------------------------------------------------------------------

namespace {
[[gnu::noinline]] void WriteFailedAssertion(std::string text) {
  // Written as a logged exception, never thrown: the crash reporter picks it up as a non-fatal error.
  rt::Log::Exception(text);
}
}  // namespace

[[gnu::noinline]] void Debugger::Assert(bool condition) {
  if (condition) return;
  EnsureStarted();
  if (!Platform::IsReportingAllowed()) return;
  // The two lines skipped are the frames of BuildStackTrace and of Assert itself, so the trace
  // begins at the caller. Both functions are noinline to keep that count right.
  WriteFailedAssertion(std::string(assertPrefix) + BuildStackTrace(2));
}

[[gnu::noinline]] void Debugger::Assert(bool condition, std::string_view message) {
  if (condition) return;
  EnsureStarted();
  if (!Platform::IsReportingAllowed()) return;
  std::string text(assertPrefix);
  // Spaces in the message become underscores, so "piece is null" is logged as
  // "[ASSERT]_piece_is_null", with the stack on the lines below.
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  text += "\n";
  text += BuildStackTrace(2);
  WriteFailedAssertion(std::move(text));
}

namespace {
// "binary(_ZN3Foo3BarEv+0x1c) [0x55d1]" reads "binary(Foo::Bar()+0x1c) [0x55d1]".
std::string Demangled(const char* frame) {
  std::string line(frame);
  auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
  // A frame without a symbol name, such as "game(+0x1c)", has nothing to demangle and is returned
  // unchanged.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  // For "bin(_Z1fv+0x4)", open is 3 and plus is 9, so the 5 characters "_Z1fv" are taken and the
  // line becomes "bin(f()+0x4)".
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  // A name the demangler rejects keeps its raw form.
  if (status == 0 && name) line.replace(open + 1, mangled.size(), name);
  // The demangler allocates the name with malloc, so the caller frees it; freeing null on failure
  // does nothing.
  std::free(name);
  return line;
}
}  // namespace

[[gnu::noinline]] std::string Debugger::BuildStackTrace(int skipLine) {
  void* frames[64];
  int n = backtrace(frames, 64);
  std::string text;
  if (char** symbols = backtrace_symbols(frames, n)) {
    for (int i = 0; i < n; ++i) {
      text += Demangled(symbols[i]);
      text += "\n";
    }
    // The strings lie in the same block as the array, so this one call frees them all.
    std::free(symbols);
  }
  for (int i = 0; i < skipLine; ++i) {
    auto pos = text.find('\n');
    // Fewer lines than skipLine leaves an empty text.
    if (pos == std::string::npos) break;
    text.erase(0, pos + 1);
  }
  return text;
}

void Debugger::SetADID(std::string_view adid) { TraceListener::AddDefaultTable("adid", adid); }

void Debugger::AssertInspector(rt::Component*) {}

// ---- Engine log handlers ------------------------------------------------------------------------

namespace {
using HandlerList = std::vector<Debugger::Application::LogCallback>;
std::atomic<std::shared_ptr<const HandlerList>> g_handlers{std::make_shared<const HandlerList>()};
std::mutex g_handlersWrite;
std::once_flag g_engineHook;

void DispatchToHandlers(const std::string& text, const std::string& stack, rt::LogType type) {
  // The loaded pointer keeps this list alive through the loop, so a handler may add or remove
  // handlers while it runs. A handler removed meanwhile can still get this line.
  auto list = g_handlers.load();
  for (auto handler : *list) handler(text, stack, type);
}
}  // namespace

void Debugger::Application::RegisterLogCallback(LogCallback handler, bool registerHandler) {
  if (!handler) {
    rt::Log::Error(std::string("Pallomir.Diagnostics.Debugger.Application::RegisterLogCallback - invalid handle, register : ") +
                   rt::data::BoolText(registerHandler));
    return;
  }
  // Writers take turns, so concurrent adds and removes never lose each other's change; readers (every log
  // line) only load the list, which is replaced whole. A compare-and-swap loop with a weaker ordering
  // raced formally on its failure path.
  {
    std::lock_guard lock(g_handlersWrite);
    // Changes are made on a copy, since other threads may be walking the current list.
    auto next = std::make_shared<HandlerList>(*g_handlers.load());
    if (registerHandler) {
      next->push_back(handler);
    } else {
      // Removes the first match only: a handler added twice is called twice per line and needs two
      // removals. An unknown handler changes nothing.
      for (auto it = next->begin(); it != next->end(); ++it)
        if (*it == handler) {
          next->erase(it);
          break;
        }
    }
    g_handlers.store(std::shared_ptr<const HandlerList>(std::move(next)));
  }
  // Hooked into the engine log once for the whole run; a second hook would give each handler every
  // line twice.
  std::call_once(g_engineHook, [] { rt::Log::AddCallback(DispatchToHandlers); });
}

}  // namespace Pallomir::Diagnostics
