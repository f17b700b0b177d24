/*
 * Turns levels into sparse JSON source text and reads such text back, patches move budgets and
 * star scores in existing text, and builds the root and episode-name texts from recipes. Writing
 * sends the levels through the tree writer into an in-memory file, parses the result, drops
 * members that say nothing and prints the rest with one recursive printer. Reading goes the other
 * way, wrapping the text in a small one-theme root that the tree reader can resolve. No results
 * are kept between calls, and failures come back as false.
 */
#include "LevelText.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "leveldata/Kinds.h"
#include "leveldata/LevelJson.h"
#include "leveldata/MemoryFileSystem.h"

namespace levelgen {
namespace {

using Json = nlohmann::ordered_json;

bool IsScalar(const Json& j) { return !j.is_object() && !j.is_array(); }

// The writer's layout of the level sources: nested members indented by two, a per-cell array as the board's
// nine rows, other lists of plain values on one line.
void Dump(const Json& j, int indent, std::string& out) {
  // The caller has already placed the output at the value's start, so the opening bracket gets no
  // indent; pad is for the closing bracket and inner for the lines between.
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
    } else if (scalars && j.size() == static_cast<size_t>(Data::kCellCount) && !j[0].is_string()) {
      out += "[\n";
      for (size_t i = 0; i < j.size(); ++i) {
        if (i % Data::kBoardSize == 0) out += inner;
        out += j[i].dump();
        // With a board size of 9, cell 8 ends its line with a comma and cell 9 starts the next
        // with the indent; the last cell gets no comma, as JSON forbids a trailing one.
        if (i + 1 < j.size()) out += (i % Data::kBoardSize == Data::kBoardSize - 1) ? ",\n" : ", ";
      }
      out += "\n" + pad + "]";
    } else if (scalars && j.size() == static_cast<size_t>(Data::kCellCount)) {
      // Per-cell texts: one row of the board a line.
      out += "[\n";
      for (size_t i = 0; i < j.size(); ++i) {
        if (i % Data::kBoardSize == 0) out += inner;
        out += j[i].dump();
        if (i + 1 < j.size()) out += (i % Data::kBoardSize == Data::kBoardSize - 1) ? ",\n" : ", ";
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

// The JSON form of the levels as the tree writer gives it.
Json WrittenLevels(const std::vector<const Data::Level*>& levels) {
  Data::Root root;
  auto theme = std::make_unique<Data::Theme>();
  // The id decides the name of the file the levels are written to, so it must match the lv_x
  // looked up below.
  theme->id = "x";
  // The temporary theme owns its levels, so it gets clones and the caller's levels stay as they
  // are.
  for (const Data::Level* l : levels) theme->levels.push_back(l->CloneDefinition());
  root.themes.push_back(std::move(theme));
  Data::MemoryFileSystem fs;
  std::string main;
  Data::LevelJson::Write(root, "Data.Root", fs, main);
  return Json::parse(fs.files["lv_x"]);
}

// A per-cell array that says nothing: every cell neutral.
bool Neutral(const std::string& member, const Json& value) {
  // Single values and arrays of other lengths are never neutral here; LevelsText can still drop
  // them by comparing with a blank level.
  if (!value.is_array() || value.size() != static_cast<size_t>(Data::kCellCount)) return false;
  static const std::set<std::string> minusOne = {"shaded", "portalIndices"};
  for (const auto& v : value) {
    // Neutral depends on the member: 1 for strengths, -1 for the names in minusOne, otherwise an
    // empty text, false or 0. One strength of 2 among ones is enough to keep the whole array.
    if (member == "strengths") {
      if (v != 1) return false;
    } else if (minusOne.count(member)) {
      if (v != -1) return false;
    } else if (v.is_string()) {
      if (!v.get<std::string>().empty()) return false;
    } else if (v.is_boolean()) {
      if (v.get<bool>()) return false;
    } else if (v != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string LevelsText(const std::vector<const Data::Level*>& levels) {
  Json written = WrittenLevels(levels);
  // An untouched level goes through the same writer, so its values have the same JSON form as
  // those they are compared with.
  Data::Level blank;
  const Json defaults = WrittenLevels({&blank})[0];
  static const std::set<std::string> board = {"panels", "pieces", "colors"};
  Json out = Json::array();
  for (const auto& level : written) {
    Json sparse = Json::object();
    for (auto it = level.begin(); it != level.end(); ++it) {
      const std::string& member = it.key();
      if (member == "key") continue;  // given by the tree's place at load
      // Board members are written even when every cell is neutral, so this test must come before
      // the two that drop members.
      if (board.count(member)) {
        sparse[member] = it.value();
        continue;
      }
      if (Neutral(member, it.value())) continue;
      auto d = defaults.find(member);
      // A member the blank level lacks has no default to fall back on and is kept.
      if (d != defaults.end() && *d == it.value()) continue;
      sparse[member] = it.value();
    }
    out.push_back(std::move(sparse));
  }
  std::string text;
  Dump(out, 0, text);
  return text + "\n";
}

// Parses level source text into owned levels. A member the reader doesn't know fails the read just
// as a syntax error does, and the first one is reported under the caller's file name.
bool ReadLevels(const std::string& text, const std::string& file, std::vector<std::unique_ptr<Data::Level>>& out,
                SourceError& error) {
  Data::MemoryFileSystem fs;
  fs.files["lv_source"] = text;
  Data::JsonSourceError where;
  std::vector<Data::JsonSourceError> unknown;
  auto root = Data::LevelJson::Read(R"({"themes": [{"id": "source", "levels": "lv_source"}]})", "Data.Root", fs, &where, &unknown);
  if (!root) {
    error = SourceError{file, where.line, where.column, where.message};
    return false;
  }
  if (!unknown.empty()) {
    error = SourceError{file, unknown[0].line, unknown[0].column, unknown[0].message};
    return false;
  }
  // Cleared only once both checks have passed, so a failed read leaves the caller's earlier levels
  // in place.
  out.clear();
  for (auto& level : (*root)->themes[0]->levels) out.push_back(std::move(level));
  return true;
}

// Edits the text in place rather than printing it anew, so everything outside the two values keeps
// its form. The index is 0-based, while messages count from 1.
bool SetBudget(std::string& text, size_t index, int moves, const std::array<int, 3>& stars, std::string& why) {
  const std::string level = std::to_string(index);
  // Each value is found through the path of its member, then replaced token for token.
  size_t at = Data::LevelJson::Locate(text, {level, "allowedMoves"});
  // A position at or past the end means the member wasn't found; the digit test also turns away
  // quoted or negative values.
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
    why = "level " + std::to_string(index + 1) + " has no allowedMoves to set";
    return false;
  }
  size_t end = at;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  text.replace(at, end - at, std::to_string(moves));
  // Located afresh because the first replacement can shift what follows: going from 9 to 12 moves
  // later text by one character.
  at = Data::LevelJson::Locate(text, {level, "scoreToReach"});
  if (at >= text.size() || text[at] != '[') {
    why = "level " + std::to_string(index + 1) + " has no scoreToReach to set";
    return false;
  }
  end = text.find(']', at);
  if (end == std::string::npos) {
    why = "level " + std::to_string(index + 1) + ": scoreToReach is not closed";
    return false;
  }
  // The length includes the closing bracket, so the whole list is replaced whatever number of
  // scores it held.
  text.replace(at, end + 1 - at,
               "[" + std::to_string(stars[0]) + ", " + std::to_string(stars[1]) + ", " + std::to_string(stars[2]) + "]");
  return true;
}

std::string RootText(const std::vector<const Recipe*>& themes) {
  Json j = Json::object();
  j["gameData"] = Json{{"key", "gameData"}};
  int total = 0;
  Json list = Json::array();
  for (size_t t = 0; t < themes.size(); ++t) {
    const Recipe& r = *themes[t];
    Json theme = Json::object();
    // Keys spell the place in the tree, counted from 0: the third episode of the first theme gets
    // themes.0.episodes.2.
    theme["key"] = "themes." + std::to_string(t);
    theme["id"] = r.themeId;
    theme["name"] = r.themeId;  // the string table's key of the title
    theme["levels"] = "lv_" + r.themeId;
    Json episodes = Json::array();
    // Levels are shared out by whole division and the count is stored as text: 60 levels in 4
    // episodes give each "15". A theme without episodes skips the loop, so nothing is divided by
    // zero.
    for (size_t e = 0; e < r.episodes.size(); ++e)
      episodes.push_back(Json{{"key", "themes." + std::to_string(t) + ".episodes." + std::to_string(e)},
                              {"Index", static_cast<int>(e)},
                              {"name", r.episodes[e]},
                              {"count", std::to_string(r.levels / static_cast<int>(r.episodes.size()))}});
    theme["episodes"] = std::move(episodes);
    list.push_back(std::move(theme));
    total += r.levels;
  }
  j["maxLevel"] = total;
  j["themes"] = std::move(list);
  std::string text;
  Dump(j, 0, text);
  return text + "\n";
}

// Joins the episode names of all themes into one list in theme order: after a theme with 3
// episodes, the next theme's first name stands at index 3. Names pass through Json for quoting and
// escaping.
std::string EpisodeSettingsText(const std::vector<const Recipe*>& themes) {
  std::string text = "{\n  \"episodeNames\": [\n";
  std::vector<std::string> names;
  for (const Recipe* r : themes)
    for (const auto& e : r->episodes) names.push_back(e);
  for (size_t i = 0; i < names.size(); ++i) text += "    " + Json(names[i]).dump() + (i + 1 < names.size() ? ",\n" : "\n");
  return text + "  ]\n}\n";
}

// Binary mode keeps line ends as stored. When the file can't be opened, out is left unchanged.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Replaces any existing content; a file that can't be opened also gives false, since the write to
// it fails.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace levelgen
