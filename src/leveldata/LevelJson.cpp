/*
 * Turns the level tree into indented JSON text and back, with each theme's levels in a linked text
 * of their own. Writing assigns the keys, builds a Json per theme, hands the levels to the file
 * system and prints the main text last. Reading parses a text and fills the structs through a
 * Reader that carries the member path; a mismatch is thrown with that path and caught in Read.
 * Only then does Scanner walk the raw text along the path to find line and column, so Read has to
 * track which text is current.
 */
#include "leveldata/LevelJson.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "leveldata/JsonBounds.h"
#include "leveldata/Kinds.h"

namespace Data {
namespace {

using Json = nlohmann::ordered_json;

// ---- writing ----

bool IsScalar(const Json& j) { return !j.is_object() && !j.is_array(); }

// Appends j at the end of out without padding its first line, so the caller has already placed the
// member name or the indent. The indent applies to the inner lines and the closing bracket.
void Dump(const Json& j, int indent, std::string& out) {
  const std::string pad(static_cast<size_t>(indent), ' ');
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      out += inner + Json(it.key()).dump() + ": ";
      Dump(it.value(), indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
    return;
  }
  if (j.is_array()) {
    bool scalars = true;
    for (const auto& e : j) scalars = scalars && IsScalar(e);
    if (j.empty()) {
      out += "[]";
    } else if (scalars && j.size() == static_cast<size_t>(kCellCount) && !j[0].is_string()) {
      // A per-cell array reads best as the board: nine rows, top row first.
      out += "[\n";
      // A row ends where i % kBoardSize is kBoardSize - 1: with a width of nine, index 8 ends the
      // first row and index 9 writes the indent of the next.
      for (size_t i = 0; i < j.size(); ++i) {
        if (i % kBoardSize == 0) out += inner;
        out += j[i].dump();
        if (i + 1 < j.size()) out += (i % kBoardSize == kBoardSize - 1) ? ",\n" : ", ";
      }
      out += "\n" + pad + "]";
    } else if (scalars) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
      out += "]";
    } else {
      out += "[\n";
      for (size_t i = 0; i < j.size(); ++i) {
        out += inner;
        Dump(j[i], indent + 2, out);
        out += i + 1 < j.size() ? ",\n" : "\n";
      }
      out += pad + "]";
    }
    return;
  }
  out += j.dump();
}

std::string Pretty(const Json& j) {
  std::string out;
  Dump(j, 0, out);
  out += "\n";
  return out;
}

// Empty strings and empty arrays are left out, as the JSON writer leaves out null members.
#define NIB_JSON_PUT_STR(name) \
  if (!in.name.empty()) j[#name] = in.name;
// Numbers and booleans are written even when 0 or false, so reading them back does not depend on
// the struct defaults.
#define NIB_JSON_PUT_INT(name) j[#name] = in.name;
#define NIB_JSON_PUT_BOOL(name) j[#name] = in.name;
#define NIB_JSON_PUT_FLOAT(name) j[#name] = in.name;
#define NIB_JSON_PUT_ARRAY(name) \
  if (!in.name.empty()) j[#name] = in.name;
#define NIB_JSON_PUT_INTS(name) NIB_JSON_PUT_ARRAY(name)
#define NIB_JSON_PUT_BOOLS(name) NIB_JSON_PUT_ARRAY(name)
#define NIB_JSON_PUT_STRS(name) NIB_JSON_PUT_ARRAY(name)
#define NIB_JSON_PUT_MSGS(name)                                                                     \
  if (!in.name.empty()) {                                                                            \
    Json list = Json::array();                                                                       \
    for (const auto& info : in.name)                                                                 \
      list.push_back(Json{{"enable", info.enable}, {"interval", info.interval}, {"minCount", info.minCount}, \
                          {"maxCount", info.maxCount}, {"spawnCount", info.spawnCount}});            \
    j[#name] = std::move(list);                                                                      \
  }

// Scalars of themes and episodes: texts only when not empty.
template <class V>
void PutScalar(Json& target, const char* name, const V& value) {
  // Has to be if constexpr: value.empty() would not compile for an int or a bool.
  if constexpr (std::is_same_v<V, std::string>) {
    if (!value.empty()) target[name] = value;
  } else {
    target[name] = value;
  }
}
// Needs a Json named target and a struct named in at the place of use.
#define NIB_JSON_PUT_SCALAR(member, wire) PutScalar(target, #member, in.member);

// Each entry of LevelFields.inc expands to the PUT macro of its kind, and ordered_json keeps the
// members in that order. A new kind needs a PUT macro above and a Take overload in Reader that
// fits its C++ type.
Json LevelToJson(const Level& in) {
  Json j = Json::object();
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) NIB_JSON_PUT_##kind(name)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
  return j;
}

// ---- reading ----

struct ReadFailure {
  // Member names and array indices as text, counted from the root of the text being read, such as
  // themes, 0, id.
  std::vector<std::string> path;
  std::string message;
};

// Reads typed members and knows where it stands in the text, so that a failure can name its place.
// In returns a new Reader one step deeper and leaves this one unchanged, so siblings start from
// the same path.
class Reader {
 public:
  explicit Reader(std::vector<std::string> path) : path_(std::move(path)) {}

  [[noreturn]] void Fail(const std::string& member, const std::string& message) const {
    auto path = path_;
    if (!member.empty()) path.push_back(member);
    throw ReadFailure{path, message};
  }
  Reader In(const std::string& member) const {
    auto path = path_;
    path.push_back(member);
    return Reader(path);
  }

  // The Take overloads leave out untouched when the member is absent or null, so the caller's
  // default survives; a value of the wrong type throws.
  void Take(const Json& j, const char* name, std::string& out) const {
    if (auto* v = Find(j, name)) {
      if (!v->is_string()) Fail(name, std::string(name) + " must be a text");
      out = v->get<std::string>();
    }
  }
  void Take(const Json& j, const char* name, int& out) const {
    if (auto* v = Find(j, name)) out = Int(*v, name);
  }
  void Take(const Json& j, const char* name, bool& out) const {
    if (auto* v = Find(j, name)) {
      if (!v->is_boolean()) Fail(name, std::string(name) + " must be true or false");
      out = v->get<bool>();
    }
  }
  void Take(const Json& j, const char* name, float& out) const {
    if (auto* v = Find(j, name)) {
      // Whole numbers pass too: 2 is read as 2.0.
      if (!v->is_number()) Fail(name, std::string(name) + " must be a number");
      out = v->get<float>();
    }
  }
  void Take(const Json& j, const char* name, std::vector<int>& out) const {
    if (auto* v = Array(j, name)) {
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number_integer())
          In(name).Fail(std::to_string(i), std::string(name) + " holds a value that is not a whole number");
        // A bad value at index 3 gets a path ending in the list's name and 3. The type check above
        // comes first for its message, which names the list; Int would say "3 must be a whole
        // number".
        out.push_back(In(name).Int((*v)[i], std::to_string(i)));
      }
    }
  }
  void Take(const Json& j, const char* name, std::vector<bool>& out) const {
    if (auto* v = Array(j, name)) {
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_boolean()) In(name).Fail(std::to_string(i), std::string(name) + " holds a value that is not true or false");
        out.push_back((*v)[i].get<bool>());
      }
    }
  }
  void Take(const Json& j, const char* name, std::vector<std::string>& out) const {
    if (auto* v = Array(j, name)) {
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        // Skipping shifts later texts down in out, while i still counts source positions: in ["a",
        // null, 5] the failure points at element 2.
        if ((*v)[i].is_null()) continue;  // null elements are not kept
        if (!(*v)[i].is_string()) In(name).Fail(std::to_string(i), std::string(name) + " holds a value that is not a text");
        out.push_back((*v)[i].get<std::string>());
      }
    }
  }
  void Take(const Json& j, const char* name, std::vector<ImpressionInfo>& out) const {
    if (auto* v = Array(j, name)) {
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        // Two steps deeper, so a bad interval in the second entry has a path ending in 1,
        // interval. Members missing from an entry keep the defaults of ImpressionInfo.
        Reader r = In(name).In(std::to_string(i));
        const Json& e = (*v)[i];
        if (!e.is_object()) In(name).Fail(std::to_string(i), std::string(name) + " holds a value that is not an object");
        ImpressionInfo info;
        r.Take(e, "enable", info.enable);
        r.Take(e, "interval", info.interval);
        r.Take(e, "minCount", info.minCount);
        r.Take(e, "maxCount", info.maxCount);
        r.Take(e, "spawnCount", info.spawnCount);
        out.push_back(info);
      }
    }
  }

  int Int(const Json& v, const std::string& name) const {
    // This tests the stored type and not the value, so a 3.0 held as floating point is refused.
    if (!v.is_number_integer()) Fail(name, name + " must be a whole number");
    auto value = v.get<long long>();
    // Compared before narrowing: 2147483648 is one above the int maximum and is refused, where a
    // plain cast would change its value.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
      Fail(name, name + " is out of the 32-bit range");
    return static_cast<int>(value);
  }

  // The pointer refers into j and is valid only while j lives unchanged. On a value that is not an
  // object find gives end(), so callers check the type first; otherwise a wrong type would pass as
  // an object without members.
  const Json* Find(const Json& j, const char* name) const {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
  }
  const Json* Array(const Json& j, const char* name) const {
    const Json* v = Find(j, name);
    if (v && !v->is_array()) Fail(name, std::string(name) + " must be a list");
    return v;
  }
  void Object(const Json& j) const {
    if (!j.is_object()) Fail("", "an object is expected here");
  }

 private:
  std::vector<std::string> path_;
};

// Collects members that no field of the tree takes.
using UnknownSink = std::function<void(const std::vector<std::string>& path)>;

void ReportUnknown(const Json& j, const std::vector<std::string>& base, std::initializer_list<const char*> known,
                   const UnknownSink& sink) {
  if (!sink || !j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) {
      // base has to be a path within the text now being read, since the sink looks the result up
      // in that text.
      auto path = base;
      path.push_back(it.key());
      sink(path);
    }
  }
}

// At namespace scope the array behind an initializer_list lives as long as the list itself. The
// names come from the same include that LevelToJson and LevelFromJson use, so a field added there
// is known here too.
const std::initializer_list<const char*> kLevelMembers = {
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) #name,
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
};
#define NIB_MEMBER_NAME(member, wire) #member,
// levels and episodes are added by hand because Read handles them outside the scalar macro;
// without them both would be reported as unknown.
const std::initializer_list<const char*> kThemeMembers = {NIB_THEME_SCALARS(NIB_MEMBER_NAME) "levels", "episodes"};
const std::initializer_list<const char*> kEpisodeMembers = {NIB_EPISODE_MEMBERS(NIB_MEMBER_NAME)};
#undef NIB_MEMBER_NAME
#define NIB_JSON_TAKE(member, wire) reader.Take(source, #member, out.member);

void LevelFromJson(const Json& j, const Reader& r, Level& out) {
  // Checked first: on a text or a number each Take would find nothing, and the result would be a
  // blank level without an error.
  r.Object(j);
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) r.Take(j, #name, out.name);
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

struct Source {
  std::string file;
  std::string text;
};

JsonSourceError ErrorAt(const Source& src, size_t offset, const std::string& message) {
  JsonSourceError e;
  e.file = src.file;
  e.message = message;
  LevelJson::LineColumn(src.text, offset, e.line, e.column);
  return e;
}

// Parses one source through the one JSON reader, within the limits of a source; a syntax error carries
// its line and column.
bool Parse(const Source& src, Json& out, JsonSourceError& error) {
  auto parsed = rt::data::ParseJson(src.text, kSourceLimits);
  if (!parsed) {
    error.file = src.file;
    error.message = parsed.error().message;
    // Positions are 1-based, so a line or column of 0 from the parser is raised to 1.
    error.line = std::max(parsed.error().line, 1);
    error.column = std::max(parsed.error().column, 1);
    return false;
  }
  out = Json(std::move(parsed).value());
  return true;
}

}  // namespace

std::string JsonSourceError::ToString() const {
  return file + ".txt:" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

void LevelJson::LineColumn(const std::string& text, size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

namespace {

// A small scanner that walks a JSON text to a member path without building a tree.
class Scanner {
 public:
  explicit Scanner(const std::string& t) : t_(t) {}
  // Byte offset of the next unread character; after a successful Enter, the first byte of the
  // value found.
  size_t pos = 0;

  void Space() {
    while (pos < t_.size() && std::isspace(static_cast<unsigned char>(t_[pos]))) ++pos;
  }
  // Expects pos on the opening quote and leaves it after the closing one. The character behind a
  // backslash is taken as it is, so an escaped quote does not end the string.
  std::string String() {
    std::string s;
    ++pos;  // opening quote
    while (pos < t_.size() && t_[pos] != '"') {
      if (t_[pos] == '\\') ++pos;
      if (pos < t_.size()) s += t_[pos++];
    }
    ++pos;
    return s;
  }
  void SkipValue() {
    Space();
    if (pos >= t_.size()) return;
    char c = t_[pos];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      int depth = 0;
      while (pos < t_.size()) {
        char d = t_[pos];
        // Strings are stepped over whole, because a bracket inside one, as in {"a": "}"}, must not
        // change the depth.
        if (d == '"') {
          String();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') {
          --depth;
          if (depth == 0) {
            ++pos;
            return;
          }
        }
        ++pos;
      }
    } else {
      while (pos < t_.size() && t_[pos] != ',' && t_[pos] != '}' && t_[pos] != ']') ++pos;
    }
  }
  // Moves to the value of member/element `part` of the value at pos; false when absent.
  bool Enter(const std::string& part) {
    Space();
    if (pos >= t_.size()) return false;
    if (t_[pos] == '{') {
      ++pos;
      while (true) {
        Space();
        if (pos >= t_.size() || t_[pos] != '"') return false;
        std::string name = String();
        Space();
        if (pos < t_.size() && t_[pos] == ':') ++pos;
        Space();
        if (name == part) return true;
        SkipValue();
        Space();
        if (pos < t_.size() && t_[pos] == ',') {
          ++pos;
          continue;
        }
        return false;
      }
    }
    if (t_[pos] == '[') {
      ++pos;
      char* end = nullptr;
      // The part has to be a decimal number, so a member name used on an array fails here. For
      // [10, 20, 30] and part 1, one value is skipped and pos ends at offset 5, on the 20.
      long want = std::strtol(part.c_str(), &end, 10);
      if (part.empty() || *end != '\0') return false;
      for (long i = 0;; ++i) {
        Space();
        if (pos >= t_.size() || t_[pos] == ']') return false;
        if (i == want) return true;
        SkipValue();
        Space();
        if (pos < t_.size() && t_[pos] == ',') ++pos;
      }
    }
    return false;
  }

 private:
  const std::string& t_;
};

}  // namespace

// Read calls this on texts that have already parsed. An empty path gives the first byte that is
// not space.
size_t LevelJson::Locate(const std::string& text, const std::vector<std::string>& path) {
  Scanner s(text);
  s.Space();
  size_t found = s.pos;
  for (const auto& part : path) {
    size_t before = s.pos;
    // A failed Enter leaves pos somewhere inside the value, so the answer is the last part that
    // was found. If theme 0 has no levels, the path themes, 0, levels gives the opening brace of
    // theme 0.
    if (!s.Enter(part)) return found;
    found = s.pos;
    (void)before;
  }
  return found;
}

// With the pattern lv_$id$ and the id 7 the result is lv_7. Inserted text is not scanned again, so
// a $ in an id stays as it is.
std::string LevelJson::LinkName(const std::string& pattern, const Theme& theme, std::string* error) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != '$') {
      out += pattern[i++];
      continue;
    }
    size_t close = pattern.find('$', i + 1);
    // A $ without a partner starts no field; it is copied with the rest of the pattern.
    if (close == std::string::npos) {
      out += pattern.substr(i);
      break;
    }
    std::string field = pattern.substr(i + 1, close - i - 1);
    if (field == "id") out += theme.id;
    else if (field == "key") out += theme.key;
    else if (field == "name") out += theme.name;
    else {
      if (error) *error = "Custom Field " + field + " is not found";
      return {};
    }
    i = close + 1;
  }
  // The name becomes a file name: it must not reach outside the text folder.
  if (!IsPlainFileName(out)) {
    if (error) *error = "the link name \"" + out + "\" is not a plain file name";
    return {};
  }
  return out;
}

bool LevelJson::IsPlainFileName(const std::string& name) {
  // Two dots are refused anywhere in the name, so a..b fails too.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string LevelJson::ThemeKey(size_t theme) { return "themes." + std::to_string(theme); }
std::string LevelJson::LevelKey(size_t theme, size_t level) { return ThemeKey(theme) + ".levels." + std::to_string(level); }
std::string LevelJson::EpisodeKey(size_t theme, size_t episode) {
  return ThemeKey(theme) + ".episodes." + std::to_string(episode);
}

// Keys follow from position, so after adding, removing or moving a theme this gives new keys to
// those behind it. Each theme, level and episode pointer is dereferenced, so none may be null.
void LevelJson::AssignKeys(Root& root) {
  if (root.gameData) root.gameData->key = kGameDataKey;
  for (size_t t = 0; t < root.themes.size(); ++t) {
    Theme& theme = *root.themes[t];
    theme.key = ThemeKey(t);
    for (size_t l = 0; l < theme.levels.size(); ++l) theme.levels[l]->key = LevelKey(t, l);
    for (size_t e = 0; e < theme.episodes.size(); ++e) theme.episodes[e]->key = EpisodeKey(t, e);
  }
}

bool LevelJson::Write(Root& root, const std::string& fileName, IJsonFileSystem& fs, std::string& mainText,
                      std::string* error) {
  AssignKeys(root);
  bool ok = true;
  Json j = Json::object();
  if (root.gameData) j["gameData"] = Json{{"key", root.gameData->key}};
  j["maxLevel"] = root.maxLevel;
  Json themes = Json::array();
  for (auto& theme : root.themes) {
    Json tj = Json::object();
    {
      Json& target = tj;
      const Theme& in = *theme;
      NIB_THEME_SCALARS(NIB_JSON_PUT_SCALAR)
    }
    Json levels = Json::array();
    for (const auto& level : theme->levels) levels.push_back(LevelToJson(*level));
    std::string why;
    // The link comes from the theme id alone, so themes need distinct ids to get files of their
    // own. A name that cannot be formed ends the write at once, when earlier themes' files have
    // already been handed over and mainText is still untouched.
    std::string link = LinkName(kLevelsLinkPattern, *theme, &why);
    if (link.empty()) {
      if (error) *error = fileName + ": theme " + theme->key + ": " + why;
      return false;
    }
    // A refused file still lets the rest of the tree be written.
    if (!fs.Write(link, Pretty(levels))) {
      // ok is still true only at the first refusal, so later refusals do not replace its message.
      if (error && ok) *error = "cannot write " + link;
      ok = false;
    }
    tj["levels"] = link;
    Json episodes = Json::array();
    for (const auto& episode : theme->episodes) {
      Json ej = Json::object();
      Json& target = ej;
      const Episode& in = *episode;
      NIB_EPISODE_MEMBERS(NIB_JSON_PUT_SCALAR)
      episodes.push_back(std::move(ej));
    }
    tj["episodes"] = std::move(episodes);
    themes.push_back(std::move(tj));
  }
  j["themes"] = std::move(themes);
  mainText = Pretty(j);
  return ok;
}

rt::data::Result<std::unique_ptr<Root>> LevelJson::Read(const std::string& mainText, const std::string& fileName,
                                                        IJsonFileSystem& fs, JsonSourceError* where,
                                                        std::vector<JsonSourceError>* unknown) {
  using Outcome = rt::data::Result<std::unique_ptr<Root>>;
  Source main{fileName, mainText};
  // The text that paths now refer to. The sink captures it by reference and the catch below reads
  // it, so switching it moves error positions to another file.
  Source current = main;
  JsonSourceError failure;
  UnknownSink sink;
  if (unknown) {
    sink = [&](const std::vector<std::string>& path) {
      unknown->push_back(ErrorAt(current, Locate(current.text, path), "unknown member " + path.back()));
    };
  }
  try {
    Json j;
    if (!Parse(main, j, failure)) throw failure;
    Reader r({});
    r.Object(j);
    ReportUnknown(j, {}, {"gameData", "maxLevel", "themes"}, sink);
    auto root = std::make_unique<Root>();
    // Without this member gameData stays null, and Write then leaves it out again.
    if (const Json* g = r.Find(j, "gameData")) {
      r.In("gameData").Object(*g);
      root->gameData = std::make_unique<GameData>();
      r.In("gameData").Take(*g, "key", root->gameData->key);
    }
    r.Take(j, "maxLevel", root->maxLevel);
    if (const Json* themes = r.Array(j, "themes")) {
      for (size_t t = 0; t < themes->size(); ++t) {
        const Json& tj = (*themes)[t];
        Reader tr = r.In("themes").In(std::to_string(t));
        tr.Object(tj);
        ReportUnknown(tj, {"themes", std::to_string(t)}, kThemeMembers, sink);
        auto theme = std::make_unique<Theme>();
        {
          const Reader& reader = tr;
          const Json& source = tj;
          Theme& out = *theme;
          NIB_THEME_SCALARS(NIB_JSON_TAKE)
        }
        // Find and not Array, since levels may be a link or a list written in place.
        if (const Json* lv = tr.Find(tj, "levels")) {
          Json levels;
          Reader lr = tr.In("levels");
          if (lv->is_string()) {
            // A file link: the levels are in a file of their own.
            std::string link = lv->get<std::string>();
            // Tested before fs.Read, so a link with a separator or two dots does not reach the
            // file system.
            if (!LevelJson::IsPlainFileName(link))
              tr.Fail("levels", "the link \"" + link + "\" is not a plain file name");
            auto text = fs.Read(link);
            // current is still the main text here, so a missing file is reported at the link that
            // names it.
            if (!text) tr.Fail("levels", "the linked file " + link + ".txt does not exist");
            // From here on positions belong to the linked file, and the Reader restarts with an
            // empty path to match.
            current = Source{link, *text};
            if (!Parse(current, levels, failure)) throw failure;
            lr = Reader({});
          } else {
            levels = *lv;
          }
          if (!levels.is_array()) lr.Fail("", "the levels must be a list");
          const bool linked = lv->is_string();
          for (size_t l = 0; l < levels.size(); ++l) {
            auto level = std::make_unique<Level>();
            LevelFromJson(levels[l], lr.In(std::to_string(l)), *level);
            // Has to match the path in lr: level 2 of theme 0 is just 2 in a linked file, but
            // themes, 0, levels, 2 in place.
            std::vector<std::string> at = linked ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"themes", std::to_string(t), "levels"};
            at.push_back(std::to_string(l));
            ReportUnknown(levels[l], at, kLevelMembers, sink);
            theme->levels.push_back(std::move(level));
          }
          // The episodes and the later themes are in the main text again. A throw skips this line,
          // so the catch still sees the linked file.
          current = main;
        }
        if (const Json* eps = tr.Array(tj, "episodes")) {
          for (size_t e = 0; e < eps->size(); ++e) {
            Reader er = tr.In("episodes").In(std::to_string(e));
            const Json& ej = (*eps)[e];
            er.Object(ej);
            ReportUnknown(ej, {"themes", std::to_string(t), "episodes", std::to_string(e)}, kEpisodeMembers, sink);
            auto episode = std::make_unique<Episode>();
            const Reader& reader = er;
            const Json& source = ej;
            Episode& out = *episode;
            NIB_EPISODE_MEMBERS(NIB_JSON_TAKE)
            theme->episodes.push_back(std::move(episode));
          }
        }
        root->themes.push_back(std::move(theme));
      }
    }
    // AssignKeys is not called here, so the keys are what the text gave.
    return Outcome::Ok(std::move(root));
  } catch (const JsonSourceError& e) {
    failure = e;
  } catch (const ReadFailure& f) {
    // A ReadFailure carries only a path and is located here, whereas Parse has already located its
    // own errors.
    failure = ErrorAt(current, Locate(current.text, f.path), f.message);
  }
  if (where) *where = failure;
  return Outcome::Fail(failure.ToString());
}

}  // namespace Data
