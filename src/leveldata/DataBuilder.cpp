#include "leveldata/DataBuilder.h"

#include <algorithm>
#include <type_traits>


#include "leveldata/Data.pb.h"
#include "leveldata/Kinds.h"

namespace Data {
namespace {

using Zeros = DataBuilder::Zeros;

// ---- tree → wire ----

void InfoToWire(const ImpressionInfo& in, Wire::ImpressionInfo& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  if (keep || in.enable) w.set_enable(in.enable);
  if (keep || in.interval != 0) w.set_interval(in.interval);
  if (keep || in.minCount != 0) w.set_mincount(in.minCount);
  if (keep || in.maxCount != 0) w.set_maxcount(in.maxCount);
  if (keep || in.spawnCount != 0) w.set_spawncount(in.spawnCount);
}

#define NIB_PUT_STR(name, wire) w.set_##wire(in.name);
#define NIB_PUT_INT(name, wire) \
  if (keep || in.name != 0) w.set_##wire(in.name);
#define NIB_PUT_BOOL(name, wire) \
  if (keep || in.name) w.set_##wire(in.name);
#define NIB_PUT_FLOAT(name, wire) \
  if (keep || in.name != 0.0f) w.set_##wire(in.name);
#define NIB_PUT_INTS(name, wire)                                           \
  w.mutable_##wire()->Reserve(static_cast<int>(in.name.size()));           \
  for (int v : in.name) w.add_##wire(v);
#define NIB_PUT_BOOLS(name, wire) \
  for (bool v : in.name) w.add_##wire(v);
#define NIB_PUT_STRS(name, wire) \
  for (const auto& v : in.name) w.add_##wire(v);
#define NIB_PUT_MSGS(name, wire) \
  for (const auto& v : in.name) InfoToWire(v, *w.add_##wire(), z);

void LevelToWire(const Level& in, Wire::Level& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) NIB_PUT_##kind(name, wire)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

// Texts are written whenever they are set (an empty text too); other scalars unless they are zero.
template <class V, class Set>
void PutScalar(bool keep, const V& value, Set set) {
  if constexpr (std::is_same_v<V, std::string>) set(value);
  else if (keep || value != V{}) set(value);
}
#define NIB_PUT_SCALAR(member, wire) PutScalar(keep, in.member, [&](const auto& v) { w.set_##wire(v); });
#define NIB_GET_SCALAR(member, wire) out.member = w.wire();

void EpisodeToWire(const Episode& in, Wire::Episode& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  NIB_EPISODE_MEMBERS(NIB_PUT_SCALAR)
}

void ThemeToWire(const Theme& in, Wire::Theme& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  NIB_THEME_SCALARS(NIB_PUT_SCALAR)
  for (const auto& level : in.levels) LevelToWire(*level, *w.add_levels(), z);
  for (const auto& episode : in.episodes) EpisodeToWire(*episode, *w.add_episodes(), z);
}

void RootToWire(const Root& in, Wire::Root& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  if (in.gameData) w.mutable_gamedata()->set_key(in.gameData->key);
  if (keep || in.maxLevel != 0) w.set_maxlevel(in.maxLevel);
  for (const auto& theme : in.themes) ThemeToWire(*theme, *w.add_themes(), z);
}

// ---- wire → tree ----

void InfoFromWire(const Wire::ImpressionInfo& w, ImpressionInfo& out) {
  out.enable = w.enable();
  out.interval = w.interval();
  out.minCount = w.mincount();  // 1 when absent
  out.maxCount = w.maxcount();
  out.spawnCount = w.spawncount();
}

#define NIB_GET_STR(name, wire) out.name = w.wire();
#define NIB_GET_INT(name, wire) out.name = w.wire();
#define NIB_GET_BOOL(name, wire) out.name = w.wire();
#define NIB_GET_FLOAT(name, wire) out.name = w.wire();
#define NIB_GET_INTS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_BOOLS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_STRS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_MSGS(name, wire)                     \
  out.name.resize(static_cast<size_t>(w.wire##_size())); \
  for (int i = 0; i < w.wire##_size(); ++i) InfoFromWire(w.wire(i), out.name[static_cast<size_t>(i)]);

// The list's field numbers are the schema's.
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number)                  \
  static_assert(Wire::Level::k##stem##FieldNumber == (number),           \
                "LevelFields.inc: the field number of " #name " is not the one of Data.proto");
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD

void LevelFromWire(const Wire::Level& w, Level& out) {
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) NIB_GET_##kind(name, wire)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

std::unique_ptr<Root> RootFromWire(const Wire::Root& w) {
  auto root = std::make_unique<Root>();
  if (w.has_gamedata()) {
    root->gameData = std::make_unique<GameData>();
    root->gameData->key = w.gamedata().key();
  }
  root->maxLevel = w.maxlevel();
  root->themes.reserve(static_cast<size_t>(w.themes_size()));
  for (const auto& wt : w.themes()) {
    auto theme = std::make_unique<Theme>();
    {
      Theme& out = *theme;
      const Wire::Theme& w = wt;
      NIB_THEME_SCALARS(NIB_GET_SCALAR)
    }
    theme->levels.reserve(static_cast<size_t>(wt.levels_size()));
    for (const auto& wl : wt.levels()) {
      auto level = std::make_unique<Level>();
      LevelFromWire(wl, *level);
      theme->levels.push_back(std::move(level));
    }
    for (const auto& we : wt.episodes()) {
      auto episode = std::make_unique<Episode>();
      Episode& out = *episode;
      const Wire::Episode& w = we;
      NIB_EPISODE_MEMBERS(NIB_GET_SCALAR)
      theme->episodes.push_back(std::move(episode));
    }
    root->themes.push_back(std::move(theme));
  }
  return root;
}

}  // namespace

std::string DataBuilder::Serialize(const Root& root, Zeros zeros) {
  Wire::Root w;
  RootToWire(root, w, zeros);
  return w.SerializeAsString();
}

std::string DataBuilder::Serialize(const Level& level, Zeros zeros) {
  Wire::Level w;
  LevelToWire(level, w, zeros);
  return w.SerializeAsString();
}

std::string DataBuilder::Serialize(const ImpressionInfo& info, Zeros zeros) {
  Wire::ImpressionInfo w;
  InfoToWire(info, w, zeros);
  return w.SerializeAsString();
}

std::unique_ptr<Root> DataBuilder::DeserializeRoot(const std::uint8_t* data, size_t size, std::string* error) {
  Wire::Root w;
  if (size > static_cast<size_t>(INT32_MAX) || !w.ParseFromArray(data, static_cast<int>(size))) {
    if (error) *error = "the bytes are not a valid Data.Root message";
    return nullptr;
  }
  return RootFromWire(w);
}

std::unique_ptr<Root> DataBuilder::DeserializeRoot(const std::string& bytes, std::string* error) {
  return DeserializeRoot(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

std::unique_ptr<Level> DataBuilder::DeserializeLevel(const std::string& bytes) {
  Wire::Level w;
  if (!w.ParseFromString(bytes)) return nullptr;
  auto level = std::make_unique<Level>();
  LevelFromWire(w, *level);
  return level;
}

bool DataBuilder::DeserializeImpressionInfo(const std::string& bytes, ImpressionInfo& out) {
  Wire::ImpressionInfo w;
  if (!w.ParseFromString(bytes)) return false;
  out = ImpressionInfo{};
  InfoFromWire(w, out);
  return true;
}

}  // namespace Data
