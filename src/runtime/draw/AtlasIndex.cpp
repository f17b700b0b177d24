/*
 * Turns the JSON text of an atlas index into a checked AtlasIndex, or into one error that names
 * the source and the first fault. Load fetches the text by resource name and hands it to Parse,
 * which walks the parsed JSON with ReadIndex and, for each sprite, ReadSprite. The readers return
 * false at the first broken rule and leave the reason in a Check passed down the chain. The atlas
 * size is read before the sprites because rectangles are tested against it. A partly filled atlas
 * stays local to Parse and is dropped on failure.
 */
#include "runtime/draw/AtlasIndex.h"

#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/data/Json.h"

namespace rt {
namespace {

using Json = nlohmann::json;

// Bounds the atlas sides and each rectangle and border number, so a sum such as x + w is at most
// 32768 and cannot overflow an int.
constexpr int kMaxSide = 16384;

// The first fault found, with where it is; empty while the index is sound.
struct Check {
  std::string fault;
  // Returns false so that a reader can record the fault and leave in one statement; a later call
  // keeps the first fault.
  bool Fail(std::string what) {
    if (fault.empty()) fault = std::move(what);
    return false;
  }
};

// The value is range-checked as a long long before it is narrowed, so 5000000000 is refused rather
// than cut down to an int. A number written as 1.0 is refused too, since the library stores it as
// floating point.
bool ReadInt(const Json& v, int lo, int hi, int& out) {
  if (!v.is_number_integer()) return false;
  auto n = v.get<long long>();
  if (n < lo || n > hi) return false;
  out = static_cast<int>(n);
  return true;
}

// Demands exactly `count` elements. On failure `out` may be partly written, so callers must not
// use it.
bool ReadInts(const Json& v, size_t count, int lo, int hi, int* out) {
  if (!v.is_array() || v.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadInt(v[i], lo, hi, out[i])) return false;
  return true;
}

bool ReadSprite(const Json& s, const AtlasIndex& atlas, AtlasIndex::Sprite& out, Check& check) {
  // Only accepted sprites are in the list so far, so its size is this one's zero-based position:
  // the third sprite reports as "sprite 2".
  std::string at = "sprite " + std::to_string(atlas.sprites.size());
  if (!s.is_object()) return check.Fail(at + " is not an object");
  if (!s.contains("name") || !s["name"].is_string() || s["name"].get_ref<const std::string&>().empty())
    return check.Fail(at + " has no name");
  out.name = s["name"].get<std::string>();
  at += " '" + out.name + "'";

  int rect[4];
  if (!s.contains("rect") || !ReadInts(s["rect"], 4, 0, kMaxSide, rect))
    return check.Fail(at + ": \"rect\" must be [x, y, w, h] in whole pixels");
  out.x = rect[0], out.y = rect[1], out.w = rect[2], out.h = rect[3];
  // Zero passed ReadInts because x and y may be zero, so the size needs a test of its own.
  if (out.w <= 0 || out.h <= 0) return check.Fail(at + ": empty rectangle");
  if (out.x + out.w > atlas.width || out.y + out.h > atlas.height) return check.Fail(at + ": rectangle outside the atlas");

  // Must be read before the borders, whose check uses the upright size: a rotated 30 by 80
  // rectangle allows left + right up to 80.
  if (s.contains("rotated")) {
    if (!s["rotated"].is_boolean()) return check.Fail(at + ": \"rotated\" must be true or false");
    out.rotated = s["rotated"].get<bool>();
  }
  if (s.contains("pivot")) {
    const Json& p = s["pivot"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      return check.Fail(at + ": \"pivot\" must be [x, y]");
    out.pivotX = p[0].get<float>();
    out.pivotY = p[1].get<float>();
    // There is no limit to 0..1, so a pivot may lie outside its sprite; only non-finite values are
    // refused.
    if (!std::isfinite(out.pivotX) || !std::isfinite(out.pivotY)) return check.Fail(at + ": pivot is not finite");
  }
  if (s.contains("borders")) {
    int b[4];
    if (!ReadInts(s["borders"], 4, 0, kMaxSide, b))
      return check.Fail(at + ": \"borders\" must be [left, right, top, bottom] in whole pixels");
    out.borderL = b[0], out.borderR = b[1], out.borderT = b[2], out.borderB = b[3];
    if (out.borderL + out.borderR > out.UprightWidth() || out.borderT + out.borderB > out.UprightHeight())
      return check.Fail(at + ": borders wider than the sprite");
  }
  return true;
}

bool ReadIndex(const Json& root, AtlasIndex& atlas, Check& check) {
  if (!root.is_object()) return check.Fail("not an object");
  if (!root.contains("collection") || !root["collection"].is_string() || root["collection"].get_ref<const std::string&>().empty())
    return check.Fail("no collection name");
  atlas.collection = root["collection"].get<std::string>();
  if (!root.contains("atlas") || !root["atlas"].is_string()) return check.Fail("no atlas file");
  atlas.atlasFile = root["atlas"].get<std::string>();
  // The atlas lies beside its index; a path here would let data point anywhere.
  if (atlas.atlasFile.empty() || atlas.atlasFile == "." || atlas.atlasFile == ".." ||
      atlas.atlasFile.find_first_of("/\\") != std::string::npos)
    return check.Fail("atlas file '" + atlas.atlasFile + "' is not a plain file name");
  if (!root.contains("width") || !ReadInt(root["width"], 1, kMaxSide, atlas.width) || !root.contains("height") ||
      !ReadInt(root["height"], 1, kMaxSide, atlas.height))
    return check.Fail("atlas size must be whole pixels from 1 to " + std::to_string(kMaxSide));
  if (!root.contains("sprites") || !root["sprites"].is_array()) return check.Fail("no sprite list");
  std::set<std::string> names;
  for (const Json& s : root["sprites"]) {
    AtlasIndex::Sprite sprite;
    if (!ReadSprite(s, atlas, sprite, check)) return false;
    // A repeated name refuses the whole index, because Find returns the first match and could
    // never reach the second.
    if (!names.insert(sprite.name).second) return check.Fail("sprite name '" + sprite.name + "' appears twice");
    atlas.sprites.push_back(std::move(sprite));
  }
  return true;
}

}  // namespace

// A linear scan for the exact name. The pointer leads into `sprites`, so it goes stale when that
// vector reallocates or the atlas is destroyed.
const AtlasIndex::Sprite* AtlasIndex::Find(std::string_view name) const {
  for (const Sprite& s : sprites)
    if (s.name == name) return &s;
  return nullptr;
}

data::Result<AtlasIndex> AtlasIndex::Parse(std::string_view text, std::string_view source) {
  using Out = data::Result<AtlasIndex>;
  auto root = data::ParseJson(text);
  if (!root) return Out::Fail("AtlasIndex: '" + std::string(source) + "' is not valid JSON: " + root.error().Text());
  AtlasIndex atlas;
  Check check;
  if (!ReadIndex(*root, atlas, check)) return Out::Fail("AtlasIndex: '" + std::string(source) + "': " + check.fault);
  return Out::Ok(std::move(atlas));
}

std::optional<AtlasIndex> AtlasIndex::Load(std::string_view name) {
  auto text = Resources::LoadText(name);
  if (!text) {
    Log::Error("AtlasIndex: missing index '" + std::string(name) + "'");
    return std::nullopt;
  }
  auto index = Parse(*text, name);
  if (!index) {
    Log::Error(index.error());
    return std::nullopt;
  }
  return std::move(index).value();
}

}  // namespace rt
