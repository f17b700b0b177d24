#pragma once
// The number a label shows, read from its text.
#include <string_view>

namespace Pallomir {

class TextMeshEx {
 public:
  static constexpr std::string_view NUMBERS = "0123456789";
  // Every digit of the text in order, read as a 32-bit integer: "+1,250" gives 1250 and "-5" gives 5.
  // No digit, or too many, logs "Error : TrimToNumber" and gives 0.
  static int TrimToNumber(std::string_view text);
};

}  // namespace Pallomir
