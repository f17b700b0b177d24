#pragma once
// Themes: screen elements change their look by a theme name. The settings asset "QVThemeSettings"
// (JSON: "currentThemeName", "themeInfos": [{"themeName", "collections": [atlas names]}]) lists the
// themes with their parallel sprite collections and keeps the current theme name; theme components
// register while enabled and follow every change of the name. Without a name the first theme is used.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/theme/ThemeItem.h"
#include "runtime/Object.h"

class QVThemeBase;

class QVTheme {
 public:
  static constexpr std::string_view themeSettingsAssetName = "QVThemeSettings";
  static constexpr std::string_view themeSettingsPath = "Resources";
  static constexpr std::string_view themeSettingsAssetExtension = ".asset";

  std::string currentThemeName;
  std::vector<ThemeInfo> themeInfos;

  static QVTheme FromJson(const nlohmann::json& j);
  // The loaded asset: the cached one, else "QVThemeSettings", else an empty one.
  static QVTheme* Instance();
  // Puts a theme asset in place (themes made by code, tests); null forgets it.
  static void SetInstance(std::unique_ptr<QVTheme> theme);

  const std::string& ThemeName() const { return currentThemeName; }
  // A different name is stored and applied to every component; the same name does nothing.
  void SetThemeName(const std::string& name);
  // Applies the name to every registered component, in registration order.
  void Change(const std::string& themeName);
  // Once per component; applies the current name at once when there is one.
  void Register(QVThemeBase* component);
  void Unregister(QVThemeBase* component);
  bool ContainsTheme(std::string_view themeName) const;
  // The named theme's version of the collection currently shown.
  std::shared_ptr<const rt::tk::SpriteCollection> GetCollection(
      std::string_view themeName, const std::shared_ptr<const rt::tk::SpriteCollection>& currentCollection) const;
  size_t RegisteredCount() const { return themeItems.size(); }

 private:
  // When enabled: the first theme's name stands in for a missing current name.
  void OnEnable();

  std::vector<rt::Ref<QVThemeBase>> themeItems;
  inline static std::unique_ptr<QVTheme> instance;
  static const bool kReset;
};

class QVThemeHelper {
 public:
  static std::string ThemeName();
  static void SetThemeName(const std::string& name);
  static bool ContainsTheme(std::string_view themeName);
};
