#pragma once
// The Protocol Buffers form of the level tree (schema: Data.proto). The reader accepts packed and unpacked
// repeated scalars, skips unknown fields and applies the constructor defaults; the checker then makes every
// level safe for board set-up, since resources may later arrive from outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "leveldata/LevelTree.h"

namespace Data {

class DataBuilder {
 public:
  enum class Zeros {
    Omit,  // the type model's writer: 0, false and 0.0 scalars are left out
    Keep,  // the authoring save: every scalar is written
  };

  // Type keys of the model.
  static constexpr int kEpisode = 0, kGameData = 1, kImpressionInfo = 2, kLevel = 3, kRoot = 4, kTheme = 5;

  static std::string Serialize(const Root& root, Zeros zeros = Zeros::Omit);
  static std::string Serialize(const Level& level, Zeros zeros = Zeros::Omit);
  static std::string Serialize(const ImpressionInfo& info, Zeros zeros = Zeros::Omit);

  // A whole resource: one Root message. None (with the reason in error) when the bytes do not parse.
  static std::unique_ptr<Root> DeserializeRoot(const std::uint8_t* data, size_t size, std::string* error = nullptr);
  static std::unique_ptr<Root> DeserializeRoot(const std::string& bytes, std::string* error = nullptr);
  static std::unique_ptr<Level> DeserializeLevel(const std::string& bytes);
  static bool DeserializeImpressionInfo(const std::string& bytes, ImpressionInfo& out);
};

// Checks of decoded data. Each problem is logged as an error naming the level key and is then repaired so
// the level cannot index out of its arrays: per-cell arrays resized to 81 with neutral cells, unknown codes
// replaced by the basic panel or the normal piece, out-of-range indices and coordinates dropped.
class LevelChecker {
 public:
  struct Problem {
    std::string member;  // the level member at fault
    std::string text;  // "level <key>: <what>"
  };
  // Authoring: the per-cell arrays a source may leave out (strengths, shaded, pieceStrengths, fallBackTime,
  // blockerH, blockerV, panelInfos) are filled with neutral cells, so the resource always carries all 81.
  static void FillAbsentCellArrays(Level& level);
  // Returns the problems found (empty when the level was sound).
  static std::vector<Problem> CheckAndRepair(Level& level);
  static std::vector<Problem> CheckAndRepair(Root& root);
};

}  // namespace Data
