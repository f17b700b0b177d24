#pragma once
// Localised texts by key from the two string tables "platformCommonText" and "StringTable" (CSV: a key
// row, then one row per language). The language follows the device's system language.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"

enum class LocaleType { EN = 0, SE = 1, DK = 2, NO = 3, DE = 4, MAX_LOCALE = 5 };

class Locale {
 public:
  static LocaleType current();
  static std::string name();
  // The text for the key, the key itself when it has none, none for none.
  static std::optional<std::string> GetString(const std::optional<std::string>& key);
  static void ReloadLocale() {}
  // Reads the named table into the dictionary; false (and logged) when it is missing or unreadable.
  static bool LoadStringTable(const std::string& resName);
  // One table line split into cells (after "\n" escapes become line breaks).
  static std::vector<std::string> SplitCsvLine(std::string_view line);

  // A string table read for one language: its texts by key and, when the language's row is shorter than
  // the key row, the first key it lacks. Refused past its bounds (size, rows, keys).
  struct StringTable {
    std::map<std::string, std::string> texts;
    std::optional<std::string> shortRowAt;  // the first key without a cell ("" when the row is longer)
  };
  static constexpr size_t kMaxTableBytes = 4u << 20;
  static constexpr size_t kMaxTableRows = 256;
  static constexpr size_t kMaxTableKeys = 1u << 16;
  static rt::data::Result<StringTable> ParseStringTable(std::string_view text, std::string_view language);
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
