/*
 * Remembers each warning text in a set, so a repeated one reaches the log once until Clear runs.
 */
#include "app/hud/HudLog.h"

#include <set>
#include <string>

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace HudLog {

namespace {
// A function-local static is built on first use, whatever the order of static initialisation.
std::set<std::string, std::less<>>& Seen() {
  static std::set<std::string, std::less<>> seen;
  return seen;
}
const bool kReset = rt::RegisterReset(rt::Layer::App, "HudLog", &Clear);
}  // namespace

bool WarnOnce(std::string_view text) {
  (void)kReset;
  if (Seen().find(text) != Seen().end()) return false;
  Seen().emplace(text);
  rt::Log::Warning(std::string(text));
  return true;
}

void Clear() { Seen().clear(); }

}  // namespace HudLog
