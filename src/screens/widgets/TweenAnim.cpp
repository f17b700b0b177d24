/*
 * Creates one tween for the chosen property, then gives it the ease, delay and looping that all
 * three kinds share.
 */
#include "screens/widgets/TweenAnim.h"

#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

void TweenAnim::Start() {
  rt::Transform* t = transform();
  rt::tw::Tween* tween = nullptr;
  switch (tweenType) {
    case TweenType::Position: tween = rt::tw::DOLocalMove(t, targetValue, duration); break;
    case TweenType::Rotation: tween = rt::tw::DORotate(t, targetValue, duration, rt::tw::RotateMode::FastBeyond360); break;
    case TweenType::Scale: tween = rt::tw::DOScale(t, targetValue, duration); break;
  }
  tween->SetEase(ease)->SetDelay(delay);
  // -1 repeats without end, and Restart jumps back to the starting value for each round.
  if (loop) tween->SetLoops(-1, rt::tw::LoopType::Restart);
}
