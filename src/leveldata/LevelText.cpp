/*
 * Writes levels as compact JSON source without neutral or default members, and finds the byte
 * range of one element in a JSON list. Levels pass through WrittenLevels, which runs the tree
 * writer against an in-memory file system and parses the result, then through Sparse, which drops
 * members, and last through Dump, which lays out the text. Using LevelJson::Write keeps member
 * names and order the same as in the tree's own files. ElementExtent works on raw text and is
 * independent of that path.
 */
#include "leveldata/LevelText.h"

#include <cctype>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "leveldata/Kinds.h"
#include "leveldata/LevelJson.h"
#include "leveldata/MemoryFileSystem.h"

namespace Data::LevelText {
namespace {

using Json = nlohmann::ordered_json;

bool IsScalar(const Json& j) { return !j.is_object() && !j.is_array(); }

void Rows(const Json& j, const std::string& pad, const std::string& inner, std::string& out) {
  out += "[\n";
  for (size_t i = 0; i < j.size(); ++i) {
    if (i % kBoardSize == 0) out += inner;
    out += j[i].dump();
    if (i + 1 < j.size()) out += (i % kBoardSize == kBoardSize - 1) ? ",\n" : ", ";
  }
  out += "\n" + pad + "]";
}

// Lists of texts with one entry per cell are laid out as rows too. The first line gets no padding,
// so the result can follow text already in place.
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
    } else if (scalars && j.size() == static_cast<size_t>(kCellCount)) {
      Rows(j, pad, inner, out);  // a per-cell array reads best as the board, top row first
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

// The levels as the tree writer gives them: every member, in the order of the level's fields.
Json WrittenLevels(const std::vector<const Level*>& levels) {
  Root root;
  auto theme = std::make_unique<Theme>();
  // The id fixes the link name: lv_$id$ gives lv_x, the file looked up below.
  theme->id = "x";
  // Cloned because Write assigns keys, and the caller's levels are const.
  for (const Level* l : levels) theme->levels.push_back(l->CloneDefinition());
  root.themes.push_back(std::move(theme));
  MemoryFileSystem fs;
  std::string main;
  LevelJson::Write(root, "Data.Root", fs, main);
  return Json::parse(fs.files["lv_x"]);
}

// A per-cell array that says nothing: every cell neutral.
bool Neutral(const std::string& member, const Json& value) {
  if (!value.is_array() || value.size() != static_cast<size_t>(kCellCount)) return false;
  // For these two a list of all -1 is neutral and a list of all 0 is not.
  static const std::set<std::string> minusOne = {"shaded", "portalIndices"};
  for (const auto& v : value) {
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

Json Sparse(const Json& level) {
  // Built once, on the first call, by the same writer, so both sides of the comparison below have
  // the same form.
  static const Json defaults = [] {
    Level blank;
    return WrittenLevels({&blank})[0];
  }();
  // The board itself is always written, whatever it holds.
  static const std::set<std::string> board = {"panels", "pieces", "colors"};
  Json sparse = Json::object();
  for (auto it = level.begin(); it != level.end(); ++it) {
    const std::string& member = it.key();
    if (member == "key") continue;  // given by the level's place in the tree at load
    if (board.count(member)) {
      sparse[member] = it.value();
      continue;
    }
    if (Neutral(member, it.value())) continue;
    auto d = defaults.find(member);
    // If a blank level holds 5 for a number, 5 is dropped but 0 is written. A dropped member reads
    // back as the blank level's value, because LevelJson::Read leaves missing members untouched.
    if (d != defaults.end() && *d == it.value()) continue;
    sparse[member] = it.value();
  }
  return sparse;
}

}  // namespace

// indent is the padding of the closing brace; members get two spaces more.
std::string LevelSource(const Level& level, int indent) {
  std::string text;
  Dump(Sparse(WrittenLevels({&level})[0]), indent, text);
  return text;
}

std::string LevelsSource(const std::vector<const Level*>& levels) {
  Json out = Json::array();
  for (const auto& level : WrittenLevels(levels)) out.push_back(Sparse(level));
  std::string text;
  Dump(out, 0, text);
  return text + "\n";
}

// On success begin is the element's first byte and end is one past its last: in [1, {"a":2}] index
// 1 gives 4 and 11. On failure both are left unchanged.
bool ElementExtent(const std::string& t, size_t index, size_t& begin, size_t& end) {
  size_t pos = 0;
  auto space = [&] {
    while (pos < t.size() && std::isspace(static_cast<unsigned char>(t[pos]))) ++pos;
  };
  auto skipString = [&] {
    for (++pos; pos < t.size() && t[pos] != '"'; ++pos)
      if (t[pos] == '\\') ++pos;
    ++pos;
  };
  auto skipValue = [&] {
    if (pos >= t.size()) return;
    if (t[pos] == '"') return skipString();
    if (t[pos] != '{' && t[pos] != '[') {
      // Stops at space as well, so that end excludes it: in [1 , 2] the first element ends at 2.
      while (pos < t.size() && t[pos] != ',' && t[pos] != ']' && t[pos] != '}' &&
             !std::isspace(static_cast<unsigned char>(t[pos])))
        ++pos;
      return;
    }
    int depth = 0;
    while (pos < t.size()) {
      const char c = t[pos];
      if (c == '"') {
        skipString();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        // Moves past the bracket before the depth test, so that end takes in the closing one.
        ++pos;
        if (--depth == 0) return;
        continue;
      }
      ++pos;
    }
  };
  space();
  if (pos >= t.size() || t[pos] != '[') return false;
  ++pos;
  for (size_t i = 0;; ++i) {
    space();
    if (pos >= t.size() || t[pos] == ']') return false;
    const size_t at = pos;
    skipValue();
    if (i == index) {
      begin = at;
      end = pos;
      return true;
    }
    space();
    if (pos < t.size() && t[pos] == ',') ++pos;
  }
}

}  // namespace Data::LevelText
