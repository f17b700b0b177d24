/*
 * Plays a button's press and release as an elastic scale tween between the rest scale, which
 * InitData records on waking, and that scale times onDownScale. ButtonDown and ButtonUp both end
 * in TweenButton, where isTweeningUp holds the last direction, unless tweenDuration is zero or
 * less: then the scale is set directly and no tween is made.
 */
#include "screens/widgets/JellyButtonTween.h"

#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tween/Tweens.h"

std::string JellyButtonTween::TweenId() const { return TWEEN_KEY + gameObject()->name(); }

void JellyButtonTween::InitData() {
  if (mode == TWEEN_MODE::CHILD) {
    if (target) targetUpScale = target->localScale();
  } else {
    targetSprite = GetComponent<rt::tk::BaseSprite>();
    if (targetSprite) targetUpScale = targetSprite->scale();
  }
}

void JellyButtonTween::SetScaled(const rt::Vector3& s) {
  if (mode == TWEEN_MODE::CHILD) {
    if (target) target->SetLocalScale(s);
  } else if (targetSprite) {
    targetSprite->SetScale(s);
  }
}

void JellyButtonTween::SetUpScale() { SetScaled(targetUpScale); }
void JellyButtonTween::SetDownScale() { SetScaled(targetUpScale * onDownScale); }

void JellyButtonTween::ButtonDown() {
  if (tweenDuration <= 0.f) {
    SetDownScale();
    return;
  }
  SetUpScale();
  TweenButton(false);
}

void JellyButtonTween::ButtonUp() {
  if (tweenDuration <= 0.f) {
    SetUpScale();
    return;
  }
  TweenButton(true);
}

void JellyButtonTween::TweenButton(bool forUp) {
  // isTweeningUp starts out true, so an up with no down before it does nothing.
  if (forUp == isTweeningUp) return;
  isTweeningUp = forUp;
  // The running tween is completed first, so that two tweens do not write the same scale.
  if (internalTweenInProgress) rt::tw::Complete(TweenId());
  rt::Vector3 to = forUp ? targetUpScale : targetUpScale * onDownScale;
  rt::tw::Tween* tween = nullptr;
  if (mode == TWEEN_MODE::CHILD) {
    if (!target) return;
    tween = rt::tw::DOScale(target.get(), to, tweenDuration);
  } else {
    if (!targetSprite) return;
    // The lambdas hold their own Ref and test it at each call, so they do not reach through this
    // component.
    rt::Ref<rt::tk::BaseSprite> sprite = targetSprite;
    tween = rt::tw::ToVector3([sprite] { return sprite ? sprite->scale() : rt::Vector3(); },
                              [sprite](rt::Vector3 v) {
                                if (sprite) sprite->SetScale(v);
                              },
                              to, tweenDuration, targetSprite.get());
  }
  rt::Ref<JellyButtonTween> self(this);
  tween->SetEase(rt::tw::Ease::OutElastic, kElasticAmplitude, kElasticPeriod)->SetId(TweenId())->OnComplete([self] {
    if (self) self->OnCompleteTween();
  });
  internalTweenInProgress = true;
}
