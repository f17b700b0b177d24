/*
 * Forwards crash-report calls to the vendor client, which is looked up anew for each call; while
 * there is none, the call is dropped. Install makes the static instance the active reporter and
 * adds an engine-log callback that turns logged exceptions into non-fatal reports, and Uninstall
 * undoes both.
 */
#include "framework/diagnostics/VendorCrashReporter.h"

#include <atomic>
#include <string>

#include "framework/platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/vendor/Services.h"

namespace Pallomir::Diagnostics {
namespace {

// Static storage meets the rule of CrashReporter::Set that the caller keeps an installed reporter
// alive.
VendorCrashReporter g_instance;
std::atomic<int> g_logCallback{0};

// "[ASSERT]_text\nstack" reports as type "[ASSERT]", message "_text" would read oddly: split at the
// first line break only, keeping the whole first line as the message.
void ReportLoggedException(const std::string& text, const std::string& stack) {
  auto client = rt::vendor::Services::crashReporter();
  if (!client) return;
  auto nl = text.find('\n');
  std::string message = nl == std::string::npos ? text : text.substr(0, nl);
  // Text "A\nB" with stack "C" gives message "A" and trace "BC".
  std::string trace = nl == std::string::npos ? stack : text.substr(nl + 1) + stack;
  client->ReportNonFatal("Exception", message, trace);
}

}  // namespace

void VendorCrashReporter::Log(std::string_view line) {
  if (auto c = rt::vendor::Services::crashReporter()) c->AddLog(line);
}

void VendorCrashReporter::RecordException(std::string_view text) {
  if (auto c = rt::vendor::Services::crashReporter()) c->ReportNonFatal("Exception", text, {});
}

void VendorCrashReporter::SetUserId(std::string_view id) {
  if (auto c = rt::vendor::Services::crashReporter()) c->SetUserId(id);
}

void VendorCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  if (auto c = rt::vendor::Services::crashReporter()) c->SetCustomKey(key, value);
}

void VendorCrashReporter::Install() {
  CrashReporter::Set(&g_instance);
  // A second Install keeps the first callback; adding another would report a logged exception
  // twice.
  if (g_logCallback.load() != 0) return;
  g_logCallback = rt::Log::AddCallback([](const std::string& text, const std::string& stack, rt::LogType type) {
    if (type != rt::LogType::Exception) return;
    if (!Platform::CheckAndFixedFirebase() || !Platform::IsReportingAllowed()) return;
    ReportLoggedException(text, stack);
  });
}

void VendorCrashReporter::Uninstall() {
  CrashReporter::Set(nullptr);
  // The exchange hands out the id once, so a repeated Uninstall removes no callback.
  if (int id = g_logCallback.exchange(0)) rt::Log::RemoveCallback(id);
}

}  // namespace Pallomir::Diagnostics
