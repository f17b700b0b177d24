/*
 * Decides which links may leave the game, hands them on, and fills numbered placeholders in texts.
 * Open tests a link with IsOpenable before it calls the native interface, and the desktop opener
 * tests it once more before it starts xdg-open. On a desktop, InstallDesktopOpener has to run
 * before the first link is opened for that opener to be used.
 */
#include "services/consent/ConsentLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "runtime/Log.h"
#include "runtime/android/Java.h"
#include "runtime/platform/Window.h"

extern char** environ;

namespace ConsentLinks {

namespace {
// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsOpenable(std::string_view url) {
  if (url.size() > kMaxLinkBytes) return false;
  // The scheme's length also tells whether anything follows it: "mailto:" alone has size 7 and is
  // refused.
  std::size_t scheme = StartsWithNoCase(url, "https:") ? 6 : StartsWithNoCase(url, "mailto:") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  for (char c : url) {
    // Without the cast, a UTF-8 byte above 0x7f would be negative where char is signed and would
    // count as a control character.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

void Open(std::string_view caller, const std::string& url) {
  if (!IsOpenable(url)) {
    Pallomir::Diagnostics::Debugger::LogWarning(caller, " : the link is not an https or mailto link; not opened");
    return;
  }
  Pallomir::NativeInterface::ApplicationOpenURL(url);
}

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    // One digit only: "{10}" stays as it is. Inserted text is not scanned again, so a "{1}" inside
    // an argument is kept.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && std::isdigit(static_cast<unsigned char>(format[i + 1]))) {
      auto index = static_cast<std::size_t>(format[i + 1] - '0');
      if (index < args.size()) {
        out.append(*(args.begin() + index));
        i += 2;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

void InstallDesktopOpener() {
  if (rt::android::IsAndroid()) return;
  Pallomir::NativeInterface::SetApplicationUrlOpener([](const std::string& url) {
    // Checked again here: whatever asks, only web pages and mail addresses reach a program.
    if (!IsOpenable(url)) {
      rt::Log::Warning("ConsentLinks : refused to open a link that is not https or mailto");
      return;
    }
    if (!rt::Window::IsOpen()) {
      rt::Log::Info("ConsentLinks : would open " + url + " (no window)");
      return;
    }
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
      rt::Log::Warning("ConsentLinks : xdg-open could not be started");
      return;
    }
    // Reaped off the main thread, so no frame waits for the browser.
    std::thread([pid] {
      // Without this wait an ended xdg-open would stay behind as a zombie process.
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  });
}

}  // namespace ConsentLinks
