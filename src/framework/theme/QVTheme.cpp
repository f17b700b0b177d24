/*
 * Holds the current theme name and pushes it to the registered components. A new name goes from
 * SetThemeName through Change to each component's own Change, and a component that registers later
 * receives the stored name at once, so either order ends with the same look. The helper's static
 * calls all work on one shared instance, loaded on first use. Sprite collections are paired
 * between themes purely by their position in each theme's list.
 */
#include "framework/theme/QVTheme.h"

#include <algorithm>

#include "framework/theme/QVThemeBase.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/Reset.h"

QVTheme QVTheme::FromJson(const nlohmann::json& j) {
  QVTheme theme;
  if (auto it = j.find("currentThemeName"); it != j.end() && it->is_string()) theme.currentThemeName = it->get<std::string>();
  if (auto it = j.find("themeInfos"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      ThemeInfo info;
      if (auto n = e.find("themeName"); n != e.end() && n->is_string()) info.themeName = n->get<std::string>();
      // An entry that is not a string still takes a slot, as null. Skipping it would shift the
      // later collections and break the pairing by index in GetCollection.
      if (auto c = e.find("collections"); c != e.end() && c->is_array())
        for (const auto& name : *c)
          info.collections.push_back(name.is_string() ? rt::tk::SpriteCollection::Load(name.get<std::string>()) : nullptr);
      theme.themeInfos.push_back(std::move(info));
    }
  }
  return theme;
}

const bool QVTheme::kReset = rt::RegisterReset(rt::Layer::Framework, "QVTheme", [] { instance.reset(); });

QVTheme* QVTheme::Instance() {
  if (!instance) {
    auto loaded = rt::Resources::LoadSettings<QVTheme>(themeSettingsAssetName);
    instance = std::make_unique<QVTheme>(std::move(*loaded));
    instance->OnEnable();
  }
  return instance.get();
}

void QVTheme::SetInstance(std::unique_ptr<QVTheme> theme) {
  instance = std::move(theme);
  if (instance) instance->OnEnable();
}

void QVTheme::OnEnable() {
  if (currentThemeName.empty() && !themeInfos.empty()) currentThemeName = themeInfos.front().themeName;
}

void QVTheme::SetThemeName(const std::string& name) {
  if (name == currentThemeName) return;
  currentThemeName = name;
  Change(name);
}

// The name is passed on but not stored, so a component registering afterwards still gets
// currentThemeName.
void QVTheme::Change(const std::string& themeName) {
  std::erase_if(themeItems, [](const rt::Ref<QVThemeBase>& r) { return !r; });
  // A component may register or go while the change runs; walk a copy.
  const std::vector<rt::Ref<QVThemeBase>> items = themeItems;
  // Tested again because an entry can become empty while earlier components change.
  for (const auto& item : items)
    if (item) item->Change(themeName);
}

void QVTheme::Register(QVThemeBase* component) {
  if (!component) return;
  for (const auto& r : themeItems)
    if (r.get() == component) return;
  themeItems.emplace_back(component);
  if (!currentThemeName.empty()) component->Change(currentThemeName);
}

void QVTheme::Unregister(QVThemeBase* component) {
  std::erase_if(themeItems, [component](const rt::Ref<QVThemeBase>& r) { return !r || r.get() == component; });
}

bool QVTheme::ContainsTheme(std::string_view themeName) const {
  return std::any_of(themeInfos.begin(), themeInfos.end(), [&](const ThemeInfo& t) { return t.themeName == themeName; });
}

// The first theme that lists the current collection gives the index. If it sits at index 2, the
// answer is index 2 of the theme called themeName. The current collection comes back unchanged
// when no theme has that name or its list has fewer than three entries.
std::shared_ptr<const rt::tk::SpriteCollection> QVTheme::GetCollection(
    std::string_view themeName, const std::shared_ptr<const rt::tk::SpriteCollection>& currentCollection) const {
  if (themeInfos.empty()) {
    rt::Log::Warning("Can't find theme item.");
    return currentCollection;
  }
  for (const ThemeInfo& info : themeInfos) {
    auto at = std::find(info.collections.begin(), info.collections.end(), currentCollection);
    if (at == info.collections.end()) continue;
    const size_t k = static_cast<size_t>(at - info.collections.begin());
    for (const ThemeInfo& target : themeInfos)
      if (target.themeName == themeName) return k < target.collections.size() ? target.collections[k] : currentCollection;
    return currentCollection;
  }
  rt::Log::Warning("Can't find pair theme collection.");
  return currentCollection;
}

std::string QVThemeHelper::ThemeName() { return QVTheme::Instance()->ThemeName(); }
void QVThemeHelper::SetThemeName(const std::string& name) { QVTheme::Instance()->SetThemeName(name); }
bool QVThemeHelper::ContainsTheme(std::string_view themeName) { return QVTheme::Instance()->ContainsTheme(themeName); }
