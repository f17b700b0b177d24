/*
 * Converts the level tree to protobuf bytes and back, one pair of functions per type, with the
 * generated Wire messages as the middle step. Member lists kept as macros and in LevelFields.inc
 * expand into both directions, so a field named there is written and read alike. Reading checks
 * the bytes with CheckWire, parses them, then applies the message to tree objects. Keyed calls
 * find their type through the Models tuple, typed ones go straight to its functions, and
 * DeserializeRootDeferred cuts the bytes apart first so that levels can be decoded later.
 */
#include "leveldata/DataBuilder.h"

#include <optional>
#include <tuple>
#include <type_traits>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "leveldata/Data.pb.h"
#include "leveldata/Kinds.h"
#include "leveldata/WireCheck.h"
#include "runtime/Log.h"

namespace Data {
namespace {

using Zeros = DataBuilder::Zeros;

// ---- tree → wire ----

// Texts are written whenever they are set (an empty text too); other scalars unless they are zero.
template <class V, class Set>
void PutScalar(bool keep, const V& value, Set set) {
  // A zero that is left out comes back as the constructor's default, so Zeros::Keep matters for a
  // member whose default is not zero. With keep false, an int 0 is skipped and a 7 is written.
  if constexpr (std::is_same_v<V, std::string>) set(value);
  else if (keep || value != V{}) set(value);
}
// The PUT macros use the names in, w, keep and z of the function they expand in, so a function
// using them must keep those names.
#define NIB_PUT_SCALAR(member, wire) PutScalar(keep, in.member, [&](const auto& v) { w.set_##wire(v); });
#define NIB_PUT_STR(name, wire) NIB_PUT_SCALAR(name, wire)
#define NIB_PUT_INT(name, wire) NIB_PUT_SCALAR(name, wire)
#define NIB_PUT_BOOL(name, wire) NIB_PUT_SCALAR(name, wire)
#define NIB_PUT_FLOAT(name, wire) NIB_PUT_SCALAR(name, wire)
#define NIB_PUT_INTS(name, wire)                                           \
  w.mutable_##wire()->Reserve(static_cast<int>(in.name.size()));           \
  for (int v : in.name) w.add_##wire(v);
#define NIB_PUT_BOOLS(name, wire) \
  for (bool v : in.name) w.add_##wire(v);
#define NIB_PUT_STRS(name, wire) \
  for (const auto& v : in.name) w.add_##wire(v);
#define NIB_PUT_MSGS(name, wire) \
  for (const auto& v : in.name) InfoToWire(v, *w.add_##wire(), z);

void InfoToWire(const ImpressionInfo& in, Wire::ImpressionInfo& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  NIB_IMPRESSION_MEMBERS(NIB_PUT_SCALAR)
}

void LevelToWire(const Level& in, Wire::Level& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
// The kind picks the macro: an entry of kind INT becomes NIB_PUT_INT, which ends in PutScalar. The
// same list is expanded again for the number check and for reading, so a new kind needs both a
// NIB_PUT_ and a NIB_GET_ macro.
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) NIB_PUT_##kind(name, wire)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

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

void GameDataToWire(const GameData& in, Wire::GameData& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  NIB_GAMEDATA_MEMBERS(NIB_PUT_SCALAR)
}

void RootToWire(const Root& in, Wire::Root& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  // A null gameData leaves the field absent and reads back as null. mutable_gamedata marks the
  // field present even when its scalars are skipped, so a holder full of zeros still comes back as
  // an object.
  if (in.gameData) GameDataToWire(*in.gameData, *w.mutable_gamedata(), z);
  if (keep || in.maxLevel != 0) w.set_maxlevel(in.maxLevel);
  for (const auto& theme : in.themes) ThemeToWire(*theme, *w.add_themes(), z);
}

// ---- wire → tree ----
// Each applies what the message carries onto an object: present scalars replace, lists and messages append.
// A new object starts with its constructor defaults, so absent fields keep them.

#define NIB_GET_SCALAR(member, wire) \
  if (w.has_##wire()) out.member = w.wire();
#define NIB_GET_STR(name, wire) NIB_GET_SCALAR(name, wire)
#define NIB_GET_INT(name, wire) NIB_GET_SCALAR(name, wire)
#define NIB_GET_BOOL(name, wire) NIB_GET_SCALAR(name, wire)
#define NIB_GET_FLOAT(name, wire) NIB_GET_SCALAR(name, wire)
#define NIB_GET_LIST(name, wire) out.name.insert(out.name.end(), w.wire().begin(), w.wire().end());
#define NIB_GET_INTS(name, wire) NIB_GET_LIST(name, wire)
#define NIB_GET_BOOLS(name, wire) NIB_GET_LIST(name, wire)
#define NIB_GET_STRS(name, wire) NIB_GET_LIST(name, wire)
#define NIB_GET_MSGS(name, wire)           \
  for (const auto& element : w.wire()) { \
    out.name.emplace_back();              \
    InfoFromWire(element, out.name.back()); \
  }

void InfoFromWire(const Wire::ImpressionInfo& w, ImpressionInfo& out) { NIB_IMPRESSION_MEMBERS(NIB_GET_SCALAR) }
void GameDataFromWire(const Wire::GameData& w, GameData& out) { NIB_GAMEDATA_MEMBERS(NIB_GET_SCALAR) }
void EpisodeFromWire(const Wire::Episode& w, Episode& out) { NIB_EPISODE_MEMBERS(NIB_GET_SCALAR) }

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

void ThemeFromWire(const Wire::Theme& w, Theme& out) {
  NIB_THEME_SCALARS(NIB_GET_SCALAR)
  out.levels.reserve(out.levels.size() + static_cast<size_t>(w.levels_size()));
  for (const auto& wl : w.levels()) {
    out.levels.push_back(std::make_unique<Level>());
    LevelFromWire(wl, *out.levels.back());
  }
  for (const auto& we : w.episodes()) {
    out.episodes.push_back(std::make_unique<Episode>());
    EpisodeFromWire(we, *out.episodes.back());
  }
}

void RootFromWire(const Wire::Root& w, Root& out) {
  if (w.has_gamedata()) {
    // Repeated occurrences merge into the one player-wide holder.
    if (!out.gameData) out.gameData = std::make_unique<GameData>();
    GameDataFromWire(w.gamedata(), *out.gameData);
  }
  NIB_GET_SCALAR(maxLevel, maxlevel)
  out.themes.reserve(out.themes.size() + static_cast<size_t>(w.themes_size()));
  for (const auto& wt : w.themes()) {
    out.themes.push_back(std::make_unique<Theme>());
    ThemeFromWire(wt, *out.themes.back());
  }
}

template <class T>
using Outcome = rt::data::Result<T>;

// Checks the bytes, then parses them into the wire message; the error names what was refused.
template <class WireT>
rt::data::Result<bool> Parse(std::string_view bytes, WireT& w) {
  auto checked = CheckWire(bytes, WireT::descriptor());
  if (!checked) return checked;
  if (!w.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
    return rt::data::Result<bool>::Fail("the bytes are not a valid " + WireT::descriptor()->full_name() + " message");
  return checked;
}

// One entry of the model: its type, wire message and the two directions.
template <class T, class WireT, auto ToWire, auto FromWire>
struct Model {
  using Type = T;
  using Message = WireT;
  static void Write(const T& in, WireT& w, Zeros z) { ToWire(in, w, z); }
  static void Read(const WireT& w, T& out) { FromWire(w, out); }
};

using Models = std::tuple<Model<Episode, Wire::Episode, EpisodeToWire, EpisodeFromWire>,
                          Model<GameData, Wire::GameData, GameDataToWire, GameDataFromWire>,
                          Model<ImpressionInfo, Wire::ImpressionInfo, InfoToWire, InfoFromWire>,
                          Model<Level, Wire::Level, LevelToWire, LevelFromWire>,
                          Model<Root, Wire::Root, RootToWire, RootFromWire>,
                          Model<Theme, Wire::Theme, ThemeToWire, ThemeFromWire>>;
// An entry's place in Models is its key, and WithModel relies on that. Moving an entry or
// renumbering a key without the other stops the build here instead of handing a value to the wrong
// model.
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kEpisode, Models>::Type, Episode>);
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kGameData, Models>::Type, GameData>);
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kImpressionInfo, Models>::Type, ImpressionInfo>);
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kLevel, Models>::Type, Level>);
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kRoot, Models>::Type, Root>);
static_assert(std::is_same_v<std::tuple_element_t<DataBuilder::kTheme, Models>::Type, Theme>);

// Calls f with the model of a key; false for a key outside the model.
template <class F, size_t I = 0>
bool WithModel(int key, F&& f) {
  // Compares the key with each index in turn: key 3 fails at 0, 1 and 2, then f gets the Level
  // model, while -1 or 6 runs past the last entry and gives false. The model passed is an empty
  // value used for its type, so f must compile for every entry.
  if constexpr (I < std::tuple_size_v<Models>) {
    if (key == static_cast<int>(I)) {
      f(std::tuple_element_t<I, Models>{});
      return true;
    }
    return WithModel<F, I + 1>(key, std::forward<F>(f));
  } else {
    return false;
  }
}

// The rest of a reader's stream (within its current limit).
std::string Remaining(google::protobuf::io::CodedInputStream& reader) {
  std::string bytes;
  const void* data = nullptr;
  int size = 0;
  // The stream may hand out its data in several pieces, joined here because Parse needs one
  // contiguous run. Skip moves past the piece just copied; without it the same piece would come
  // back and the loop would not end.
  while (reader.GetDirectBufferPointer(&data, &size)) {
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
    reader.Skip(size);
  }
  return bytes;
}

// Splits a message's bytes into the length-delimited occurrences of one field (their bodies, in order)
// and every other field as it was written, so the rest parses as the message without that field. False
// when the framing is broken (the generated reader would refuse the whole message).
bool SplitField(std::string_view bytes, int number, std::string& rest, std::vector<std::string_view>& bodies) {
  using google::protobuf::internal::WireFormatLite;
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  for (;;) {
    const int before = in.CurrentPosition();
    const std::uint32_t tag = in.ReadTag();
    // ReadTag gives 0 both at the end and for a bad tag, and the position tells them apart. With
    // 10 bytes, a 0 read at position 10 is a clean end, while a 0 at position 4 returns false.
    if (tag == 0) return before == static_cast<int>(bytes.size());  // the end, or a malformed tag
    if (WireFormatLite::GetTagFieldNumber(tag) == number &&
        WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      std::uint32_t length = 0;
      if (!in.ReadVarint32(&length)) return false;
      const int at = in.CurrentPosition();
      // Compared unsigned before the cast to int, so a huge length cannot turn negative. With 20
      // bytes and a body starting at 5, a length up to 15 passes.
      if (length > bytes.size() - static_cast<size_t>(at) || !in.Skip(static_cast<int>(length))) return false;
      // A view into bytes, not a copy, so the caller must keep the underlying string alive as long
      // as it uses bodies.
      bodies.push_back(bytes.substr(static_cast<size_t>(at), length));
      continue;
    }
    if (!WireFormatLite::SkipField(&in, tag)) return false;
    // Copies from before the tag to the end of the value, so rest holds whole fields. A field with
    // the sought number but another wire type lands here too.
    rest.append(bytes.substr(static_cast<size_t>(before), static_cast<size_t>(in.CurrentPosition() - before)));
  }
}

}  // namespace

int DataBuilder::GetKeyImpl(const std::type_info& type) {
  // Stays -1 for a type outside Models; used as a key, that makes Serialize return false and
  // Deserialize answer with an empty Object.
  int key = -1;
  for (int k = 0; k < static_cast<int>(std::tuple_size_v<Models>); ++k)
    WithModel(k, [&](auto model) {
      if (type == typeid(typename decltype(model)::Type)) key = k;
    });
  return key;
}

bool DataBuilder::Serialize(int key, const Object& value, google::protobuf::io::CodedOutputStream& writer, Zeros zeros) {
  bool written = false;
  WithModel(key, [&](auto model) {
    using M = decltype(model);
    const auto* object = value.template As<typename M::Type>();
    if (!object) {
      rt::Log::Error(std::string("DataBuilder.Serialize : Unexpected sub-type: ") +
                     (value.type() ? value.type()->name() : "none"));
      return;
    }
    typename M::Message w;
    M::Write(*object, w, zeros);
    written = w.SerializeToCodedStream(&writer);
  });
  return written;
}

rt::data::Result<DataBuilder::Object> DataBuilder::Deserialize(int key, Object value,
                                                               google::protobuf::io::CodedInputStream& reader) {
  std::optional<Outcome<Object>> out;
  const bool known = WithModel(key, [&](auto model) {
    using M = decltype(model);
    using T = typename M::Type;
    // Checked before the reader is touched, so a value of the wrong type consumes no bytes.
    if (value && !value.template As<T>()) {
      out = Outcome<Object>::Fail(std::string("Unexpected sub-type: ") + value.type()->name());
      return;
    }
    // Takes everything up to the reader's limit, so a caller with more data behind this message
    // must set a limit first.
    const std::string bytes = Remaining(reader);
    typename M::Message w;
    if (auto parsed = Parse(bytes, w); !parsed) {
      out = Outcome<Object>::Fail(parsed.error());
      return;
    }
    // Reached only after a full parse, so refused bytes leave a given value unchanged; without
    // one, a new object receives the fields.
    if (!value) value = Object::Own(std::make_unique<T>());
    M::Read(w, *value.template As<T>());
    out = Outcome<Object>::Ok(std::move(value));
  });
  // An unknown key is not an error: the answer is an empty Object and the reader stays where it
  // was. With a known key each path through the lambda sets out, so the dereference below has a
  // result.
  if (!known) return Outcome<Object>::Ok(Object());
  return std::move(*out);
}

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

rt::data::Result<std::unique_ptr<Root>> DataBuilder::DeserializeRoot(const std::uint8_t* data, size_t size) {
  Wire::Root w;
  auto parsed = Parse(std::string_view(reinterpret_cast<const char*>(data), size), w);
  if (!parsed) return Outcome<std::unique_ptr<Root>>::Fail(parsed.error());
  auto root = std::make_unique<Root>();
  RootFromWire(w, *root);
  return Outcome<std::unique_ptr<Root>>::Ok(std::move(root));
}

rt::data::Result<std::unique_ptr<Root>> DataBuilder::DeserializeRoot(const std::string& bytes) {
  return DeserializeRoot(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

rt::data::Result<std::unique_ptr<Level>> DataBuilder::DeserializeLevel(const std::string& bytes) {
  Wire::Level w;
  auto parsed = Parse(bytes, w);
  if (!parsed) return Outcome<std::unique_ptr<Level>>::Fail(parsed.error());
  auto level = std::make_unique<Level>();
  LevelFromWire(w, *level);
  return Outcome<std::unique_ptr<Level>>::Ok(std::move(level));
}

// Builds the root, themes and episodes at once, and hands each theme's levels to its list as a
// callback over their byte ranges. Bytes refused in the outer messages fail the whole call, while
// a level that does not parse inside the callback is reported only through decoded.
rt::data::Result<std::unique_ptr<Root>> DataBuilder::DeserializeRootDeferred(std::shared_ptr<const std::string> bytes,
                                                                             LevelHook decoded) {
  using Out = Outcome<std::unique_ptr<Root>>;
  if (!bytes) return Out::Fail("no bytes");
  const std::string_view all(*bytes);
  if (auto checked = CheckWire(all, Wire::Root::descriptor()); !checked) return Out::Fail(checked.error());
  // The walk above held every length to its message; what is left for the generated reader to refuse is
  // refused with its words.
  const std::string invalid = "the bytes are not a valid " + Wire::Root::descriptor()->full_name() + " message";
  std::string rootRest;
  std::vector<std::string_view> themeBodies;
  Wire::Root wr;
  if (!SplitField(all, Wire::Root::kThemesFieldNumber, rootRest, themeBodies) || !wr.ParseFromString(rootRest))
    return Out::Fail(invalid);
  auto root = std::make_unique<Root>();
  RootFromWire(wr, *root);
  root->themes.reserve(themeBodies.size());
  for (std::string_view body : themeBodies) {
    std::string themeRest;
    std::vector<std::string_view> levelBodies;
    Wire::Theme wt;
    if (!SplitField(body, Wire::Theme::kLevelsFieldNumber, themeRest, levelBodies) || !wt.ParseFromString(themeRest))
      return Out::Fail(invalid);
    auto theme = std::make_unique<Theme>();
    ThemeFromWire(wt, *theme);
    // The Theme sits on the heap, so this address stays valid when the unique_ptr moves into
    // root->themes below.
    Theme* owner = theme.get();
    // Taken before the call, because levelBodies is moved into the capture and arguments are
    // evaluated in no fixed order; asking for its size inside the call could give 0.
    const size_t count = levelBodies.size();
    // Capturing the shared bytes keeps the string alive, since levelBodies holds only views into
    // it; a copy of the hook goes along for each theme.
    theme->levels.Defer(count, [bytes, levelBodies = std::move(levelBodies), owner, decoded](LevelList::Items& into) {
      for (size_t i = 0; i < levelBodies.size(); ++i) {
        auto level = std::make_unique<Level>();
        Wire::Level wl;
        std::string unreadable;
        // A level that does not parse still takes its place with constructor defaults, so the
        // number of levels matches count and later levels keep their index.
        if (wl.ParseFromArray(levelBodies[i].data(), static_cast<int>(levelBodies[i].size())))
          LevelFromWire(wl, *level);
        else
          unreadable = "level " + std::to_string(i) + " of theme " + owner->key + " is not a valid " +
                       Wire::Level::descriptor()->full_name() + " message; it keeps its defaults";
        // Runs for each level, with an empty text when it parsed, and before LinkLevels, so the
        // hook must not rely on anything LinkLevels sets.
        if (decoded) decoded(*level, unreadable);
        into.push_back(std::move(level));
      }
      owner->LinkLevels();
    });
    root->themes.push_back(std::move(theme));
  }
  return Out::Ok(std::move(root));
}

rt::data::Result<ImpressionInfo> DataBuilder::DeserializeImpressionInfo(const std::string& bytes) {
  Wire::ImpressionInfo w;
  auto parsed = Parse(bytes, w);
  if (!parsed) return Outcome<ImpressionInfo>::Fail(parsed.error());
  ImpressionInfo info;
  InfoFromWire(w, info);
  return Outcome<ImpressionInfo>::Ok(info);
}

}  // namespace Data
