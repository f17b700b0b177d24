#pragma once
// The Protocol Buffers form of the level tree (schema: Data.proto). The reader accepts packed and unpacked
// repeated scalars, skips unknown fields and applies the constructor defaults; LevelChecker then makes every
// level safe for board set-up, since resources may arrive from outside.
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

}  // namespace Data
