/*
 * Loads localised texts from CSV tables and looks them up by key for the current language. The
 * first lookup goes through L, which loads the two default tables; LoadStringTable reads a
 * resource, has ParseStringTable pick the row named by the current language, and merges the result
 * into one shared dictionary. The language is worked out on first need and then kept until the
 * state is reset. Loading uses S rather than L, so it does not start the default loading again.
 */
#include "framework/platform/Locale.h"

#include <memory>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Reset.h"

namespace {
struct State {
  bool initialized = false;
  LocaleType current = LocaleType::MAX_LOCALE;
  std::unique_ptr<std::map<std::string, std::string>> stringTable;
};
State& S() {
  static State s;
  return s;
}
State& L() {
  State& s = S();
  if (!s.initialized) {
    s.initialized = true;
    s.current = LocaleType::MAX_LOCALE;
    // A table loaded before the first lookup is kept; the two defaults load over it.
    if (!s.stringTable) s.stringTable = std::make_unique<std::map<std::string, std::string>>();
    Locale::LoadStringTable("platformCommonText");
    // Loaded second on purpose: where both tables have the same key, this one's text replaces the
    // other's.
    Locale::LoadStringTable("StringTable");
  }
  return s;
}
// Indexed by the LocaleType value, so the order must match the enum. MAX_LOCALE has no entry here;
// current() replaces it before returning.
const char* kNames[] = {"EN", "SE", "DK", "NO", "DE"};
}  // namespace

LocaleType Locale::current() {
  State& s = S();
  if (s.current == LocaleType::MAX_LOCALE) {
    switch (rt::Application::systemLanguage()) {
      case rt::SystemLanguage::Danish: s.current = LocaleType::DK; break;
      case rt::SystemLanguage::German: s.current = LocaleType::DE; break;
      case rt::SystemLanguage::Norwegian: s.current = LocaleType::NO; break;
      case rt::SystemLanguage::Swedish: s.current = LocaleType::SE; break;
      default: s.current = LocaleType::EN; break;
    }
  }
  return s.current;
}

std::string Locale::name() { return kNames[static_cast<int>(current())]; }

std::optional<std::string> Locale::GetString(const std::optional<std::string>& key) {
  State& s = L();
  // L creates the table whenever it initialises, so this branch is reached after
  // ForgetTableForTests, which marks the state initialised without one.
  if (!s.stringTable) {
    rt::Log::Error("StringTable is null");
    return std::string("<StringTable not found>");
  }
  if (!key) return std::nullopt;
  auto it = s.stringTable->find(*key);
  return it == s.stringTable->end() ? *key : it->second;
}

std::vector<std::string> Locale::SplitCsvLine(std::string_view raw) {
  // Escapes are replaced before the cells are split, so a backslash followed by n becomes a line
  // break inside quoted cells too.
  std::string line;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      line.push_back('\n');
      ++i;
    } else {
      line.push_back(raw[i]);
    }
  }
  std::vector<std::string> cells;
  size_t i = 0;
  while (i < line.size()) {
    std::string cell;
    // Within quotes a comma is text and a doubled quote stands for one: k,"a,""b""",c gives the
    // three cells k, a,"b" and c.
    if (line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell.push_back(line[i++]);
      }
      while (i < line.size() && line[i] != ',') ++i;  // anything after the closing quote is skipped
    } else {
      while (i < line.size() && line[i] != ',') cell.push_back(line[i++]);
    }
    cells.push_back(std::move(cell));
    if (i < line.size()) ++i;  // the comma; one at the very end adds no cell
  }
  return cells;
}

rt::data::Result<Locale::StringTable> Locale::ParseStringTable(std::string_view body, std::string_view language) {
  using Out = rt::data::Result<StringTable>;
  if (body.size() > kMaxTableBytes)
    return Out::Fail("the table is " + std::to_string(body.size()) + " bytes, more than " + std::to_string(kMaxTableBytes));
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!body.empty()) {
    size_t end = body.find('\n');
    std::string_view line = body.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;  // an empty line ends the table
    if (lines.size() == kMaxTableRows) return Out::Fail("more than " + std::to_string(kMaxTableRows) + " rows");
    lines.push_back(line);
    // The last line may lack a line break. Going on would compute npos + 1, which wraps to 0, and
    // the same line would be read again.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  StringTable table;
  if (lines.empty()) return Out::Ok(std::move(table));
  std::vector<std::string> keys = SplitCsvLine(lines[0]);
  // The extra one is the first column, which holds the language names and not a text key.
  if (keys.size() > kMaxTableKeys + 1) return Out::Fail("more than " + std::to_string(kMaxTableKeys) + " keys");
  // The language's row, or the last row when none is the language's (or the key row alone).
  std::vector<std::string> row = keys;
  for (size_t r = 1; r < lines.size(); ++r) {
    row = SplitCsvLine(lines[r]);
    if (!row.empty() && row[0] == language) break;
  }
  for (size_t c = 1; c < row.size() && c < keys.size(); ++c) table.texts[keys[c]] = row[c];
  // With keys id,a,b,c and a row DE,x the row has 2 cells, so the first key without a text is
  // keys[2], "b".
  if (keys.size() != row.size()) table.shortRowAt = row.size() < keys.size() ? keys[row.size()] : std::string();
  return Out::Ok(std::move(table));
}

bool Locale::LoadStringTable(const std::string& resName) {
  auto text = rt::Resources::LoadText(resName);
  if (!text) {
    rt::Log::Warning("stringTable [" + resName + "] not found");
    return false;
  }
  auto table = ParseStringTable(*text, name());
  if (!table) {
    rt::Log::Error("stringTable [" + resName + "] is not readable : " + table.error());
    return false;
  }
  // Reached after a successful parse, so a missing or refused table leaves the dictionary as it
  // was.
  auto& slot = S().stringTable;
  if (!slot) slot = std::make_unique<std::map<std::string, std::string>>();
  // Entries are merged: keys already present are overwritten and the others stay. A row of the
  // wrong length is logged below, yet its texts are kept and the load counts as successful.
  for (auto& [key, value] : table->texts) (*slot)[key] = value;
  if (table->shortRowAt) rt::Log::Error("Miss match Locale String Table : " + *table->shortRowAt);
  return true;
}

const bool Locale::kReset = rt::RegisterReset(rt::Layer::Framework, "Locale", [] { S() = State{}; });

void Locale::ForgetTableForTests() {
  State& s = S();
  s = State{};
  // Stops L from loading the default tables at the next lookup, which would create the dictionary
  // again.
  s.initialized = true;
}

std::optional<std::string> LocaleString::ToString() const {
  switch (Locale::current()) {
    case LocaleType::SE: return SE;
    case LocaleType::DK: return DK;
    case LocaleType::NO: return NO;
    case LocaleType::DE: return DE;
    default: return EN;
  }
}

void LocaleString::Set(std::string_view locale, std::string value) {
  if (locale == "EN") EN = std::move(value);
  else if (locale == "SE") SE = std::move(value);
  else if (locale == "DK") DK = std::move(value);
  else if (locale == "NO") NO = std::move(value);
  else if (locale == "DE") DE = std::move(value);
}

void LocaleString::SetAll(const std::string& value) { EN = SE = DK = NO = DE = value; }
