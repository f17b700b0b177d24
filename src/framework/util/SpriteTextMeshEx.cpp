#include "framework/util/SpriteTextMeshEx.h"

#include <memory>

#include "framework/util/TextMeshEx.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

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
  rt::GameObject* owner = textMesh->gameObject();
  rt::tw::Kill(owner, false);  // the last shown value stays
  auto value = std::make_shared<int>(TrimToNumber(textMesh));
  rt::Ref<rt::tk::TextMesh> label(textMesh);
  rt::tw::ToInt([value] { return *value; }, [value](int v) { *value = v; }, goal, duration, textMesh)
      ->SetEase(rt::tw::Ease::Linear)
      ->SetId(owner)
      ->OnUpdate([value, label, preProcessing = std::move(preProcessing)] {
        rt::tk::TextMesh* mesh = label.get();
        if (!mesh) return;
        std::string text = rt::data::FormatN0(static_cast<int64_t>(*value));
        if (preProcessing) text = preProcessing(text);
        mesh->SetText(text);
        mesh->Commit();
      });
}

}  // namespace Pallomir
