/*
 * Rejects a null text mesh with an error line, then leaves parsing and counting to TextMeshEx and
 * supplies only the step that writes the text.
 */
#include "framework/util/SpriteTextMeshEx.h"

#include "framework/util/TextMeshEx.h"
#include "runtime/Log.h"
#include "runtime/tk/TextMesh.h"

namespace Pallomir {

int SpriteTextMeshEx::TrimToNumber(const rt::tk::TextMesh* textMesh) {
  if (!textMesh) {
    rt::Log::Error("SpriteTextMeshEx.TrimToNumber : no text mesh");
    return 0;
  }
  return TextMeshEx::TrimToNumber(textMesh->text());
}

void SpriteTextMeshEx::IncreaseNumberWithAnimation(rt::tk::TextMesh* textMesh, int goal, float duration,
                                                   std::function<std::string(const std::string&)> preProcessing) {
  if (!textMesh) {
    rt::Log::Error("SpriteTextMeshEx.IncreaseNumberWithAnimation : no text mesh");
    return;
  }
  rt::Ref<rt::tk::TextMesh> label(textMesh);
  // The start number is parsed from the current text before CountUp stops the old tween. The
  // callback needs no check of its own because CountUp tests the label before each call.
  TextMeshEx::CountUp(textMesh, TrimToNumber(textMesh), goal, duration, std::move(preProcessing),
                      [label](const std::string& text) {
                        label->SetText(text);
                        label->Commit();  // rebuilt at once
                      });
}

}  // namespace Pallomir
