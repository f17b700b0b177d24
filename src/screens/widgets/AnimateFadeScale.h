#pragma once
// A pulse: while enabled, the sprite grows to `scale` while fading to `color` alpha, over and over
// (restart, yoyo or incremental loops). Enabling again starts from the captured scale and opaque white.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/tween/Tween.h"

namespace rt::tk {
class BaseSprite;
}

class AnimateFadeScale : public rt::Behaviour {
  RT_COMPONENT(AnimateFadeScale, rt::Behaviour, "AnimateFadeScale")

 public:
  AnimateFadeScale() = default;

  rt::Vector3 scale{2, 2, 2};
  float color = 0.f;  // the alpha to fade to
  float duration = 0.3f;
  rt::tw::LoopType loopType = rt::tw::LoopType::Restart;
  rt::Vector3 orgScale{1, 1, 1};
  rt::tw::TweenRef seq;

  // The toolkit sprite on the object, found on first use.
  rt::tk::BaseSprite* sprite();
  void StartAnimation();
  void StopAnimation();
  void FadeScale();

  void Awake() override;
  void OnEnable() override { StartAnimation(); }
  void OnDisable() override { StopAnimation(); }

 private:
  rt::Ref<rt::tk::BaseSprite> sprite_;
};
