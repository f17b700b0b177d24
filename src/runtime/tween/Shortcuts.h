#pragma once
// Tweens of the engine's other tweenable values: audio volume and pitch, a line renderer's start and
// end colours, a text mesh's gradient colour and a material's named colour. Each holds its target
// weakly, so a destroyed target ends the tween quietly and Kill(target) finds it.
#include <memory>
#include <string>

#include "runtime/Math.h"
#include "runtime/tween/Tweens.h"

namespace rt {
class AudioSource;
class LineRenderer;
class Material;
namespace tk {
class TextMesh;
}
}  // namespace rt

namespace rt::tw {

Tween* DOFade(AudioSource* source, float volume, float duration);
Tween* DOPitch(AudioSource* source, float pitch, float duration);
// Both ends of the line at once, each from its own current colour.
Tween* DOColor(LineRenderer* line, const Color& start, const Color& end, float duration);
// The second (gradient) colour of a toolkit text mesh; its first colour goes through DOColor.
Tween* DOColor2(tk::TextMesh* text, const Color& to, float duration);
// A material colour by property name ("_Color", "Main Color", ...).
Tween* DOColor(std::shared_ptr<Material> material, const Color& to, const std::string& property, float duration);

}  // namespace rt::tw
