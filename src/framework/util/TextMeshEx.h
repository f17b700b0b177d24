#pragma once
// The count-up of a number shown in the engine's own text component, and the number a label shows, read
// from its text.
#include <functional>
#include <string>
#include <string_view>

namespace rt {
class Component;
class TextRenderer;
}  // namespace rt

namespace Pallomir {

class TextMeshEx {
 public:
  static constexpr std::string_view NUMBERS = "0123456789";
  using PreProcessing = std::function<std::string(const std::string&)>;

  // Stops the label's running count-up where it stands, then counts linearly from the number shown to
  // `goal` over `duration` seconds; every shown value is "N0" text passed through `preProcessing`.
  static void IncreaseNumberWithAnimation(rt::TextRenderer* textMesh, int goal, float duration,
                                          PreProcessing preProcessing = nullptr);
  // The number the label shows now.
  static int TrimToNumber(const rt::TextRenderer* textMesh);

  // Every digit of the text in order, read as a 32-bit integer: "+1,250" gives 1250 and "-5" gives 5.
  // No digit, or too many, logs "Error : TrimToNumber" and gives 0.
  static int TrimToNumber(std::string_view text);

  // The count-up of any label: one integer tween whose id is the label's scene object, from `start` to
  // `goal`; `show` receives each value's text while the label lives. Nothing is shown before the first
  // update.
  static void CountUp(rt::Component* label, int start, int goal, float duration, PreProcessing preProcessing,
                      std::function<void(const std::string& text)> show);
};

}  // namespace Pallomir
