#pragma once
// What the two players of a match hand each other: a closed set of plain records, each with bounds,
// read and written by our own packet code (MatchPacket.h). Nothing the other side sends can name a type
// outside this set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace Pallomir::MultiPlayer {

// A player as the opponent sees them (the userData of the ready handshake).
struct MatchProfile {
  static constexpr std::size_t kMaxNameBytes = 64;
  std::string name;  // UTF-8
  std::int32_t level = 0;
  bool operator==(const MatchProfile&) const = default;
};

// A short text (a greeting, an emote's name).
struct MatchText {
  static constexpr std::size_t kMaxBytes = 256;
  std::string text;  // UTF-8
  bool operator==(const MatchText&) const = default;
};

// A score report: the points and the moves made so far (or at the end).
struct MatchScore {
  std::int32_t score = 0;
  std::int32_t moves = 0;
  bool operator==(const MatchScore&) const = default;
};

// Any message object of a match; monostate is "none".
using MatchObject = std::variant<std::monostate, MatchProfile, MatchText, MatchScore>;

// The object's full class name, for the log ("null" for none).
const char* TypeName(const MatchObject& object);

}  // namespace Pallomir::MultiPlayer
