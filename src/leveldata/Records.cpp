/*
 * Turns the progress records into compact JSON text and back, driven by one table of member
 * pointers per record type. RecordText walks the table and appends each value; ParseRecord looks
 * each table name up in the parsed object and hands what it finds to the Take overload for that
 * member's type. A refused value leaves its member at the default and puts the name in the ignored
 * list, so one bad member does not cost the others.
 */
#include "leveldata/Records.h"

#include <array>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "leveldata/JsonBounds.h"

namespace Data {
namespace {

// One stored member: its name and where it lives in the record. The one list of each record drives both
// the writer and the reader.
template <class R>
struct Member {
  const char* name;
  std::variant<int R::*, std::int64_t R::*, bool R::*> field;
};

// Left undefined, so a record type without its own list fails to compile instead of being stored
// as an empty object.
template <class R>
struct Members;

template <>
struct Members<LevelRecord> {
  // The strings are the stored keys: if one is renamed, records saved under the old key read as
  // the default, with no entry in the ignored list.
  static constexpr Member<LevelRecord> list[] = {{"Grade", &LevelRecord::Grade},
                                                 {"Score", &LevelRecord::Score},
                                                 {"Cleared", &LevelRecord::Cleared},
                                                 {"StraightFailCount", &LevelRecord::StraightFailCount}};
};

template <>
struct Members<ThemeRecord> {
  static constexpr Member<ThemeRecord> list[] = {{"IsOpened", &ThemeRecord::IsOpened}};
};

template <>
struct Members<EpisodeRecord> {
  // A built-in array cannot have zero elements, hence std::array; both loops run zero times, and
  // RecordText gives {}.
  static constexpr std::array<Member<EpisodeRecord>, 0> list{};
};

template <>
struct Members<GameDataRecord> {
  using R = GameDataRecord;
  static constexpr Member<R> list[] = {{"Rated", &R::Rated},
                                       {"TotalClearedLevelCount", &R::TotalClearedLevelCount},
                                       {"StraightWinCount", &R::StraightWinCount},
                                       {"BombUnlocked", &R::BombUnlocked},
                                       {"MoveUnlocked", &R::MoveUnlocked},
                                       {"ScoreUnlocked", &R::ScoreUnlocked},
                                       {"HammerUnlocked", &R::HammerUnlocked},
                                       {"MagicWandUnlocked", &R::MagicWandUnlocked},
                                       {"HoneyBrushUnlocked", &R::HoneyBrushUnlocked}};
};

// Integers outside the member's range (32 bits, or 64 for the score), and members of another JSON type,
// are not taken.
bool Take(const nlohmann::json& v, int& out) {
  if (!v.is_number_integer()) return false;
  // The parser holds non-negative integers as unsigned, and they are compared that way:
  // 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass the range check
  // below.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  auto s = v.get<std::int64_t>();
  if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(s);
  return true;
}

bool Take(const nlohmann::json& v, std::int64_t& out) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  // What is left is already held as a signed 64-bit value, so no range check is needed.
  out = v.get<std::int64_t>();
  return true;
}

bool Take(const nlohmann::json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

}  // namespace

template <class T>
std::string RecordText(const T& record) {
  // Compact text in member order; std::to_string keeps the integers culture-free.
  std::string text = "{";
  for (const auto& m : Members<T>::list) {
    if (text.size() > 1) text += ',';
    text += '"';
    text += m.name;
    text += "\":";
    std::visit(
        [&](auto field) {
          const auto& value = record.*field;
          // Without this branch std::to_string would write a bool as 1 or 0, a number that the
          // bool overload of Take refuses when the text is read back.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) text += value ? "true" : "false";
          else text += std::to_string(value);
        },
        m.field);
  }
  return text + "}";
}

template <class T>
rt::data::Result<RecordRead<T>> ParseRecord(std::string_view text) {
  using Out = rt::data::Result<RecordRead<T>>;
  auto parsed = rt::data::ParseJson(text, kRecordLimits);
  if (!parsed) return Out::Fail(parsed.error().Text());
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return Out::Fail("the record is not a JSON object");
  RecordRead<T> read{};
  for (const auto& m : Members<T>::list) {
    auto it = j.find(m.name);
    // An absent member keeps its default and is not reported.
    if (it == j.end()) continue;
    if (!std::visit([&](auto field) { return Take(*it, read.record.*field); }, m.field)) read.ignored.emplace_back(m.name);
  }
  return Out::Ok(std::move(read));
}

#define NIB_RECORD(T)                                 \
  template std::string RecordText<T>(const T&); \
  template rt::data::Result<RecordRead<T>> ParseRecord<T>(std::string_view);
// The templates are defined only in this source file, so a new record type needs its line here to
// link elsewhere.
NIB_RECORD(LevelRecord)
NIB_RECORD(ThemeRecord)
NIB_RECORD(EpisodeRecord)
NIB_RECORD(GameDataRecord)
#undef NIB_RECORD

}  // namespace Data
