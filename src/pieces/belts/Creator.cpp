/*
 * Turns a creator's handle with a tween whose id comes from the view's game object, so Spin can
 * detect a running turn and Reset can stop it.
 */
#include "pieces/belts/Creator.h"

#include "engine/QKVUtils.h"
#include "runtime/Transform.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

void Creator::Spin() {
  if (!handle) return;
  const auto id = QKVUtils::ViewTweenId(gameObject(), 0);
  if (tw::IsTweening(id)) return;
  handle->SetLocalRotation(rt::Quaternion::identity());
  // FastBeyond360 is needed because 360 degrees is the same orientation as 0; a shortest-path
  // rotation would not move.
  tw::DOLocalRotate(handle, {0.f, 0.f, 360.f}, kSpinSeconds, tw::RotateMode::FastBeyond360)
      ->SetEase(tw::Ease::InOutQuint)
      ->SetId(id);
}

void Creator::Reset() {
  Panel::Reset();
  if (handle) {
    tw::Kill(QKVUtils::ViewTweenId(gameObject(), 0));
    handle->SetLocalRotation(rt::Quaternion::identity());
  }
}
