/*
 * A count-up reads its start from the label's own text, then one tween per scene object changes a
 * shared integer and each update formats and shows it. The text is the only record of the number,
 * so digits added by the preprocessing become part of the next start value.
 */
#include "framework/util/TextMeshEx.h"

#include <charconv>
#include <memory>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tween/Tweens.h"

namespace Pallomir {

int TextMeshEx::TrimToNumber(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (NUMBERS.find(c) != std::string_view::npos) digits.push_back(c);
  int value = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Rejects a value above 2147483647 as well: "3000000000" gives 0.
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
    rt::Log::Error("Error : TrimToNumber");
    return 0;
  }
  return value;
}

int TextMeshEx::TrimToNumber(const rt::TextRenderer* textMesh) {
  if (!textMesh) {
    rt::Log::Error("TextMeshEx.TrimToNumber : no text mesh");
    return 0;
  }
  return TrimToNumber(textMesh->text);
}

// The label must not be null; it is dereferenced at once, and the callers here check it first.
void TextMeshEx::CountUp(rt::Component* label, int start, int goal, float duration, PreProcessing preProcessing,
                         std::function<void(const std::string&)> show) {
  rt::GameObject* owner = label->gameObject();
  rt::tw::Kill(owner, false);  // the last shown value stays
  // Shared because the getter, setter and update callback outlive this call and must see the same
  // integer.
  auto value = std::make_shared<int>(start);
  rt::Ref<rt::Component> alive(label);
  rt::tw::ToInt([value] { return *value; }, [value](int v) { *value = v; }, goal, duration, label)
      ->SetEase(rt::tw::Ease::Linear)
      ->SetId(owner)
      ->OnUpdate([value, alive, preProcessing = std::move(preProcessing), show = std::move(show)] {
        if (!alive) return;
        // 1250 is shown as "1,250", and parsing skips the separator when the next count-up starts.
        std::string text = rt::data::FormatN0(static_cast<int64_t>(*value));
        if (preProcessing) text = preProcessing(text);
        show(text);
      });
}

void TextMeshEx::IncreaseNumberWithAnimation(rt::TextRenderer* textMesh, int goal, float duration,
                                             PreProcessing preProcessing) {
  if (!textMesh) {
    rt::Log::Error("TextMeshEx.IncreaseNumberWithAnimation : no text mesh");
    return;
  }
  rt::Ref<rt::TextRenderer> label(textMesh);
  // A text without a readable number logs an error and counts from 0.
  CountUp(textMesh, TrimToNumber(textMesh), goal, duration, std::move(preProcessing),
          [label](const std::string& text) { label->text = text; });
}

}  // namespace Pallomir
