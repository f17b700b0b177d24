/*
 * Sends a message to the debugger log only at the first sight of its exact text. Errors and
 * warnings share one set, so a text logged as either is not logged again as the other until Clear.
 */
#include "engine/PuzzleLog.h"

#include <string>
#include <unordered_set>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"

namespace PuzzleLog {
namespace {

std::unordered_set<std::string>& Seen() {
  static std::unordered_set<std::string> seen;
  return seen;
}

bool FirstTime(std::string_view text) { return Seen().emplace(text).second; }

}  // namespace

bool ErrorOnce(std::string_view text) {
  if (!FirstTime(text)) return false;
  Pallomir::Diagnostics::Debugger::LogError(text);
  return true;
}

bool WarningOnce(std::string_view text) {
  if (!FirstTime(text)) return false;
  Pallomir::Diagnostics::Debugger::LogWarning(text);
  return true;
}

void Clear() { Seen().clear(); }

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "PuzzleLog", &Clear);

}  // namespace PuzzleLog
