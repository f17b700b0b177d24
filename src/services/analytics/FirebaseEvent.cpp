/*
 * Passes event names to subscribed handlers, or keeps them in the preferences until they can be
 * passed on. FireOnLogEvent either raises a name at once or appends it to a stored JSON list;
 * ReleaseHeld later empties that list and raises its names in order. Both ask CanRaise first. The
 * handlers live in one shared State, which the services reset clears, while the stored list stays.
 */
#include "services/analytics/FirebaseEvent.h"

#include <nlohmann/json.hpp>

#include "framework/platform/Platform.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/data/Json.h"

namespace {
struct State {
  std::vector<std::pair<int, std::function<void(const std::string&)>>> handlers;
  int lastId = 0;
};
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "FirebaseEvent", &FirebaseEvent::Clear);

// An empty list deletes the key, so the HasKey test in ReleaseHeld can skip the parsing when
// nothing waits.
void Store(const std::vector<std::string>& names) {
  if (names.empty())
    rt::Prefs::DeleteKey(FirebaseEvent::kHeldKey);
  else
    rt::Prefs::SetString(FirebaseEvent::kHeldKey, nlohmann::json(names).dump());
}

void Raise(const std::string& name) {
  auto handlers = S().handlers;  // a handler may subscribe or leave
  for (auto& [id, h] : handlers)
    if (h) h(name);
}

bool CanRaise() { return !S().handlers.empty() && Pallomir::Platform::IsReportingAllowed(); }
}  // namespace

void FirebaseEvent::Clear() { S() = State{}; }

std::vector<std::string> FirebaseEvent::Held() {
  std::vector<std::string> out;
  auto parsed = rt::data::ParseJson(rt::Prefs::GetString(kHeldKey), {16 * 1024, 2});
  // A broken or non-array text yields an empty list; entries that are not strings are skipped.
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& n : *parsed)
    if (n.is_string() && out.size() < kMaxHeld) out.push_back(n.get<std::string>());
  return out;
}

int FirebaseEvent::AddOnLogEvent(std::function<void(const std::string&)> handler) {
  int id = ++S().lastId;
  S().handlers.emplace_back(id, std::move(handler));
  // Runs after the handler is added, since CanRaise needs a subscriber.
  ReleaseHeld();
  return id;
}

void FirebaseEvent::RemoveOnLogEvent(int id) {
  std::erase_if(S().handlers, [id](const auto& h) { return h.first == id; });
}

void FirebaseEvent::FireOnLogEvent(const std::string& eventName) {
  if (CanRaise()) {
    Raise(eventName);
    return;
  }
  std::vector<std::string> held = Held();
  if (held.size() < kMaxHeld) held.push_back(eventName);
  Store(held);
  rt::Prefs::Save();
}

void FirebaseEvent::LogOncePerInstall(const std::string& eventName) {
  if (rt::Prefs::GetInt(eventName) != 0) return;
  // Set before the event is fired, so a handler that logs the same name again stops at the test
  // above.
  rt::Prefs::SetInt(eventName, 1);
  FireOnLogEvent(eventName);  // raises now, or keeps it with the flag in one save
  rt::Prefs::Save();
}

void FirebaseEvent::ReleaseHeld() {
  if (!CanRaise() || !rt::Prefs::HasKey(kHeldKey)) return;
  std::vector<std::string> held = Held();
  // Forgotten before they are raised: a handler that quits the run cannot get them raised twice.
  Store({});
  rt::Prefs::Save();
  for (const std::string& name : held) Raise(name);
}
