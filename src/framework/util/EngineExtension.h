#pragma once
// Booleans in the preference store, as the integers 1 and 0.
#include <string_view>

#include "runtime/Prefs.h"

class EngineExtension {
 public:
  static void SetBool(std::string_view key, bool value) { rt::Prefs::SetInt(key, value ? 1 : 0); }
  // True only for exactly 1; an absent key is false.
  static bool GetBool(std::string_view key) { return rt::Prefs::GetInt(key, 0) == 1; }
  static bool GetBool(std::string_view key, bool defaultValue) { return rt::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1; }
};
