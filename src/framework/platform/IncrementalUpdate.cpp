/*
 * Decides whether a feature is on by storing an activation time under the feature's id at the
 * first query, then comparing its date with today's.
 */
#include "framework/platform/IncrementalUpdate.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "runtime/Prefs.h"
#include "runtime/data/DateTime.h"

namespace Pallomir {

using rt::data::DateTime;

int IncrementalUpdate::GetSeedIdx(int index) { return QVCommon::QVTool::GetUniqueIndex(index); }

bool IncrementalUpdate::IsActive(const std::string& id, int days) {
  if (days < 1) {
    Diagnostics::Debugger::LogError("IncrementalUpdate.IsActive : days must be at least 1, was ", days);
    return false;
  }
  DateTime today = DateTime::UtcNow().Date();
  // The time is written once per id, so a later call with another number of days does not move it.
  if (!rt::Prefs::HasKey(id)) {
    auto installed = DateTime::Parse(rt::Prefs::GetString("installed"));
    bool newPlayer = !installed || installed->Date() == today;
    DateTime activation = DateTime::Now();
    // With days = 7 the shift is 0 to 6 days; with days = 1 it is 0.
    if (!newPlayer) activation = activation.AddDays(GetSeedIdx(days));
    rt::Prefs::SetString(id, activation.ToString());
  }
  auto activation = DateTime::Parse(rt::Prefs::GetString(id));
  if (!activation) {
    Diagnostics::Debugger::LogWarning("IncrementalUpdate.IsActive : unreadable activation time under ", id);
    return false;
  }
  return activation->Date() <= today;
}

}  // namespace Pallomir
