#pragma once
// The count-up of a number shown in a toolkit text mesh: one integer tween per text object, its id the
// text's scene object.
#include <functional>
#include <string>
#include <string_view>

namespace rt::tk {
class TextMesh;
}

namespace Pallomir {

class SpriteTextMeshEx {
 public:
  static constexpr std::string_view NUMBERS = "0123456789";

  // Stops the label's running count-up where it stands, then counts linearly from the number shown to
  // `goal` over `duration` seconds; every shown value is "N0" text passed through `preProcessing`.
  static void IncreaseNumberWithAnimation(rt::tk::TextMesh* textMesh, int goal, float duration,
                                          std::function<std::string(const std::string&)> preProcessing = nullptr);
  // The number the label shows now (see TextMeshEx::TrimToNumber).
  static int TrimToNumber(const rt::tk::TextMesh* textMesh);
};

}  // namespace Pallomir
