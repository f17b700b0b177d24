#include "runtime/tween/Shortcuts.h"

#include "runtime/audio/AudioSource.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/Material.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/detail/Pool.h"

namespace rt::tw {
namespace {
// The getters and setters run only while the target lives (the tween dies with it), so a raw
// pointer inside them is safe.
template <class T>
bool Present(T* target) {
  return target != nullptr;
}
}  // namespace

// The source's own fields, in place: no getter or setter call per frame.
Tween* DOFade(AudioSource* source, float volume, float duration) {
  if (!Present(source)) return detail::MakeInert("DOFade: null target");
  return ToFloat(&source->volume, volume, duration, source);
}

Tween* DOPitch(AudioSource* source, float pitch, float duration) {
  if (!Present(source)) return detail::MakeInert("DOPitch: null target");
  return ToFloat(&source->pitch, pitch, duration, source);
}

Tween* DOColor(LineRenderer* line, const Color& start, const Color& end, float duration) {
  if (!Present(line)) return detail::MakeInert("DOColor: null target");
  // One tween drives both ends from 0 to 1 so they share ease, loops and callbacks.
  auto from = std::make_shared<std::pair<Color, Color>>(line->startColor, line->endColor);
  auto progress = std::make_shared<float>(0.f);
  Tween* t = ToFloat(
      [progress] { return *progress; },
      [line, from, start, end, progress](float p) {
        *progress = p;
        line->SetColors(Color::LerpUnclamped(from->first, start, p), Color::LerpUnclamped(from->second, end, p));
      },
      1.f, duration, line);
  return t;
}

Tween* DOColor2(tk::TextMesh* text, const Color& to, float duration) {
  if (!Present(text)) return detail::MakeInert("DOColor2: null target");
  return ToColor([text] { return text->color2(); }, [text](Color c) { text->SetColor2(c); }, to, duration, text);
}

Tween* DOColor(std::shared_ptr<Material> material, const Color& to, const std::string& property, float duration) {
  if (!Present(material.get())) return detail::MakeInert("DOColor: null target");
  return ToColor([material, property] { return material->GetColor(property); },
                 [material, property](Color c) { material->SetColor(property, c); }, to, duration);
}

}  // namespace rt::tw
