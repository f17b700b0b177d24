#pragma once
// The per-player progress records of the level tree. Each is stored as one compact JSON object whose members
// are the record's read-write properties in declaration order; read-only properties are never written and
// always read false or 0. Reading takes the members it knows, in any order, and ignores the rest.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"

namespace Data {

struct LevelRecord {
  static constexpr const char* kTypeName = "Data.Level+Record";
  int Grade = 0;  // best star grade, 0 to 3
  std::int64_t Score = 0;  // best score: 64 bits, as the controller counts it (older records hold 32-bit values)
  bool Cleared = false;  // won at least once
  int StraightFailCount = 0;  // failures in a row; drives the easy colour weights
  bool operator==(const LevelRecord&) const = default;
};

struct ThemeRecord {
  static constexpr const char* kTypeName = "Data.Theme+Record";
  bool IsOpened = false;
  bool GainedReward() const { return false; }  // nothing sets it
  bool operator==(const ThemeRecord&) const = default;
};

struct EpisodeRecord {
  static constexpr const char* kTypeName = "Data.Episode+Record";
  bool GainedReward() const { return false; }
  bool IsOpened() const { return false; }
  bool operator==(const EpisodeRecord&) const = default;
};

struct GameDataRecord {
  static constexpr const char* kTypeName = "Data.GameData+Record";
  bool Rated = false;
  bool Liked() const { return false; }
  int BestCombo() const { return 0; }
  int TotalClearedLevelCount = 0;
  int ADFreeDailyExposeCount() const { return 0; }
  int ADFreeTotalExposeCount() const { return 0; }
  int StraightWinCount = 0;
  bool BombUnlocked = false;
  bool MoveUnlocked = false;
  bool ScoreUnlocked = false;
  bool HammerUnlocked = false;
  bool MagicWandUnlocked = false;
  bool HoneyBrushUnlocked = false;
  int FanLetterExposeCount() const { return 0; }
  bool SentFanLetter() const { return false; }
  bool IsFirstPlayTutorial() const { return false; }
  bool operator==(const GameDataRecord&) const = default;
};

// The stored text of a record, e.g. {"Grade":2,"Score":15230,"Cleared":true,"StraightFailCount":0}.
template <class T>
std::string RecordText(const T& record);

// What a stored record text gave: the record, and the names of its members that held a value the record
// cannot take (of another kind, or outside the member's range), which keep their defaults.
template <class T>
struct RecordRead {
  T record;
  std::vector<std::string> ignored;
};

// A stored record text: a JSON object within the record limits. Members the record does not have are
// skipped; it logs nothing, its caller reports what was refused or ignored.
template <class T>
rt::data::Result<RecordRead<T>> ParseRecord(std::string_view text);

}  // namespace Data
