#pragma once
// Ready-made animations of scene objects: fades and colour changes of an object's colour source,
// blinks, pops, turns and shakes, a bounce, slides, and activation. Each preset fixes what is animated,
// for how long, with which ease, loops, id and callbacks, and which running tweens it finishes or
// stops before it starts. Each returns the tween it made, or null when it made nothing.
//
// An object's colour source: it needs a renderer with a material; then the toolkit sprite's colour,
// else the toolkit text mesh's, else the renderer's own material when it has "_Color"; else none.
#include <functional>
#include <string>

#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/tween/Tweens.h"

namespace rt {
class GameObject;
class Renderer;
namespace tk {
class BaseSprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

namespace QVCommon {

class SceneObjectExt2 {
 public:
  using Callback = std::function<void()>;

  // The sprite, text mesh or renderer material that the colour-source rules give, or null (with an
  // error line when the object has a renderer and material but nothing to colour).
  static rt::IColorSource* FindColoredObject(rt::GameObject* go);

  // 360 x count degrees about z at constant speed (negated when clockwise); a negative duration turns
  // endlessly, one pass per |dur| seconds.
  static rt::tw::Tween* Round(rt::GameObject* go, int count, float dur, bool clockwise);
  static rt::tw::Tween* RoundX(rt::GameObject* go, float angle, float dur, bool clockwise);
  static rt::tw::Tween* RoundY(rt::GameObject* go, float angle, float dur, bool clockwise);
  static rt::tw::Tween* ShakeRot(rt::GameObject* go, float dur, float angle);
  static rt::tw::Tween* Shake(rt::GameObject* go, float dur, rt::Vector2 offset);
  static rt::tw::Tween* Rotate(rt::GameObject* go, float eulerZ, float dur);
  static rt::tw::Tween* RotateY(rt::GameObject* go, float eulerY, float dur);
  // Up to 1.2 times the scale, one clockwise turn, back: 1.5 s in all.
  static void PopRotate(rt::GameObject* go);

  static rt::tw::Tween* ChangeColor(rt::GameObject* go, rt::tk::BaseSprite* sprite, rt::Color targetColor,
                                    float duration, Callback onComplete = {});
  static rt::tw::Tween* ChangeColor(rt::GameObject* go, rt::tk::TextMesh* text, rt::Color targetColor,
                                    float duration, Callback onComplete = {});
  static rt::tw::Tween* ChangeColor(rt::GameObject* go, rt::Renderer* renderer, rt::Color targetColor,
                                    float duration, Callback onComplete = {});
  static rt::tw::Tween* ChangeColor(rt::GameObject* go, float duration, rt::Color targetColor,
                                    Callback onComplete = {});
  // Transparent at once, then to targetAlpha; the object shows when the tween starts.
  static rt::tw::Tween* FadeIn(rt::GameObject* go, float duration, float targetAlpha, Callback onComplete = {});
  // To transparent, then deactivated (deActivate) or its renderer disabled.
  static rt::tw::Tween* FadeOut(rt::GameObject* go, float duration, bool deActivate, Callback onComplete = {});
  static rt::tw::Sequence* FadeInRecursively(rt::GameObject* go, float duration, float targetAlpha,
                                             Callback onComplete = {});
  static rt::tw::Sequence* FadeOutRecursively(rt::GameObject* go, float duration, bool deActivate,
                                              Callback onComplete = {});

  static rt::tw::Tween* Popup(rt::GameObject* go, float dur);
  static rt::tw::Tween* PopupFadeIn(rt::GameObject* go, float dur);
  static rt::tw::Tween* Popout(rt::GameObject* go, float dur, bool autoDestruct);
  static rt::tw::Tween* PopupFadeOut(rt::GameObject* go, float dur, bool autoDestruct);
  static rt::tw::Tween* Bounce(rt::GameObject* go, float offsetY, int count, float period, const char* tweenId = nullptr);

  // Moves without snapping, with the ease and its overshoot.
  static rt::tw::Tween* Slide(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* Slide2(rt::GameObject* go, rt::Vector2 offset, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideLocal(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideLocal2(rt::GameObject* go, rt::Vector2 offset, float dur, rt::tw::Ease ease,
                                    float easeParam);
  static rt::tw::Tween* SlideLocalAbs(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease,
                                      float easeParam);
  static rt::tw::Tween* SlideXAbs(rt::GameObject* go, float xPos, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideYAbs(rt::GameObject* go, float yPos, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideX(rt::GameObject* go, float xPos, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideY(rt::GameObject* go, float yPos, float dur, rt::tw::Ease ease, float easeParam);
  static rt::tw::Tween* SlideXYElastic(rt::GameObject* go, float xPos, float yPos, float dur, float amplitude,
                                       float period);

  // Endless: in and out once per 1 / freq seconds.
  static rt::tw::Tween* Blink(rt::GameObject* go, float freq);
  // count blinks to alphaMax, ending transparent.
  static rt::tw::Tween* Blink2(rt::GameObject* go, int count, float period, float alphaMax);
  // Stops a blink and leaves the colour opaque white; false without colour source.
  static bool StopBlink(rt::GameObject* go);

  static void Activate(rt::GameObject* go);
  static void Deactivate(rt::GameObject* go, bool autoDestruct, Callback onComplete = {});
  // Puts the object's lower edge pixelOffset pixels above the bottom of the main camera's view.
  static void PositionFromBottom(rt::GameObject* go, float pixelOffset);
};

}  // namespace QVCommon
