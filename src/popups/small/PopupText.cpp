/*
 * Finds texts by key in a table that is read on first use and kept in one static State. Get has
 * EnsureLoaded fetch the asset and hand it to Load, then falls back to the caller's English where
 * the table has nothing fit to show. PopupTextLabel asks Get again at each Refresh and writes the
 * answer to the mesh on its own object.
 */
#include "popups/small/PopupText.h"

#include <map>
#include <set>

#include "framework/platform/Locale.h"
#include "popups/common/PopupKit.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/tk/TextMesh.h"

namespace PopupText {

namespace {

struct State {
  bool loaded = false;
  std::map<std::string, std::string, std::less<>> texts;
  std::set<std::string, std::less<>> reported;
};
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Popups, "PopupText", [] { S() = State{}; });

void EnsureLoaded() {
  if (S().loaded) return;
  // Set before the attempt, so a missing table is looked for and logged once, not at every Get.
  S().loaded = true;
  auto text = rt::Resources::LoadText(kTable);
  if (!text) {
    rt::Log::Warning("PopupText : the string table \"PopupsText\" is missing; the popups show English");
    return;
  }
  Load(*text);
}

}  // namespace

bool Load(std::string_view csv) {
  State& s = S();
  // Keeps a later Get from replacing this table with the shipped one.
  s.loaded = true;
  s.texts.clear();
  // Keys missing from the new table are logged afresh, even if the old one lacked them too.
  s.reported.clear();
  auto table = Locale::ParseStringTable(csv, Locale::name());
  if (!table) {
    rt::Log::Warning("PopupText : the string table \"PopupsText\" cannot be read (" + table.error() +
                     "); the popups show English");
    return false;
  }
  for (auto& [key, text] : table->texts) s.texts.emplace(key, std::move(text));
  return true;
}

std::string Get(std::string_view key, std::string_view english) {
  EnsureLoaded();
  State& s = S();
  auto it = s.texts.find(key);
  // A cell equal to its key is the key row standing in for a language the table has no row for.
  if (it != s.texts.end() && !it->second.empty() && it->second != key) return it->second;
  if (s.reported.emplace(key).second)
    rt::Log::Warning("PopupText : the string table has no text for \"" + std::string(key) + "\"; shown in English");
  return std::string(english);
}

}  // namespace PopupText

void PopupTextLabel::Refresh() {
  auto* mesh = gameObject()->GetComponent<rt::tk::TextMesh>();
  if (!mesh || key.empty()) return;
  std::string text = PopupText::Get(key, english);
  if (maxWidth > 0.f)
    PopupKit::SetTextFit(mesh, text, height, maxWidth);
  else
    PopupKit::SetText(mesh, text);
}
