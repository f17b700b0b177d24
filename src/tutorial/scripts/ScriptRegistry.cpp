/*
 * Keeps the lesson scripts in one table, with a separate list for registration order; Clear is
 * hooked to the tutorial layer's reset and empties both.
 */
#include "tutorial/scripts/ScriptRegistry.h"

#include <map>

#include "runtime/Reset.h"

namespace {

struct Registry {
  std::map<std::string, TutorialScript::Script, std::less<>> byId;
  std::vector<std::string> order;
};

Registry& R() {
  static Registry r;
  return r;
}

const bool kReset = rt::RegisterReset(rt::Layer::Tutorial, "ScriptRegistry", &ScriptRegistry::Clear);

}  // namespace

void ScriptRegistry::Add(TutorialScript::Script script) {
  Registry& r = R();
  auto it = r.byId.find(script.id);
  // Only a new id joins the list, so a replaced script keeps its place and Ids holds no
  // duplicates.
  if (it == r.byId.end()) r.order.push_back(script.id);
  std::string id = script.id;
  r.byId.insert_or_assign(std::move(id), std::move(script));
}

// The pointer survives the adding of other ids, as map nodes do not move, but not Clear.
const TutorialScript::Script* ScriptRegistry::Find(std::string_view id) {
  Registry& r = R();
  auto it = r.byId.find(id);
  return it == r.byId.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptRegistry::Ids() { return R().order; }

void ScriptRegistry::RegisterAll() {
  std::vector<TutorialScript::Script> setA = TutorialScripts::SetA();
  // Copies reads set A, so it must run before the next loop moves those scripts away.
  for (auto& s : TutorialScripts::Copies(setA)) Add(std::move(s));
  for (auto& s : setA) Add(std::move(s));
  for (auto& s : TutorialScripts::SetB()) Add(std::move(s));
  for (auto& s : TutorialScripts::SetC()) Add(std::move(s));
  for (auto& s : TutorialScripts::SetD()) Add(std::move(s));
  for (auto& s : TutorialScripts::Unlisted()) Add(std::move(s));
}

void ScriptRegistry::Clear() {
  R().byId.clear();
  R().order.clear();
}
