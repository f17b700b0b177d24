#pragma once
// Localised texts by key from the two string tables "platformCommonText" and "StringTable" (CSV: a key
// row, then one row per language). The language follows the device's system language.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LocaleType { EN = 0, SE = 1, DK = 2, NO = 3, DE = 4, MAX_LOCALE = 5 };

class Locale {
 public:
  static LocaleType current();
  static std::string name();
  // The text for the key, the key itself when it has none, none for none.
  static std::optional<std::string> GetString(const std::optional<std::string>& key);
  static void ReloadLocale() {}
  static bool LoadStringTable(const std::string& resName);
  // One table line split into cells (after "\n" escapes become line breaks).
  static std::vector<std::string> SplitCsvLine(std::string_view line);
  // rt::ResetAll: back to the state before first use.
  static const bool kReset;
  // Drops the table as if it had never been made: lookups report the missing table (tests).
  static void ForgetTableForTests();
};

struct LocaleString {
  std::optional<std::string> EN, SE, DK, NO, DE;
  // The text of the current language; none when that field is unset.
  std::optional<std::string> ToString() const;
  operator std::optional<std::string>() const { return ToString(); }
  // A name that is not one of the five fields changes nothing.
  void Set(std::string_view locale, std::string value);
  void SetAll(const std::string& value);
};
