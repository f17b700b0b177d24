#pragma once
// An endless (or one-shot) decoration: once before its first frame, tweens the local position, the
// world rotation (turns beyond 360 degrees allowed) or the local scale to `targetValue`, after a delay.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tween/Ease.h"

class TweenAnim : public rt::Behaviour {
  RT_COMPONENT(TweenAnim, rt::Behaviour, "TweenAnim")

 public:
  enum class TweenType { Position = 0, Rotation = 1, Scale = 2 };

  TweenAnim() = default;

  TweenType tweenType = TweenType::Position;
  rt::Vector3 targetValue;
  float duration = 1.f;
  float delay = 0.5f;
  rt::tw::Ease ease = rt::tw::Ease::Linear;
  bool loop = false;

  void Start() override;
};
