/*
 * Runs a looping scale and fade on its object. StartAnimation ends the former sequence, restores
 * the scale saved in Awake and lets FadeScale build a new one.
 */
#include "screens/widgets/AnimateFadeScale.h"

#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tween/Tweens.h"

void AnimateFadeScale::Awake() { orgScale = transform()->localScale(); }

rt::tk::BaseSprite* AnimateFadeScale::sprite() {
  if (!sprite_) sprite_ = GetComponent<rt::tk::BaseSprite>();
  return sprite_.get();
}

void AnimateFadeScale::StopAnimation() {
  if (rt::tw::Tween* s = seq.get()) {
    s->Complete();
    s->Kill();
  }
  seq = {};
}

// Stopping comes first because completing the old sequence may still write the scale that is
// restored next.
void AnimateFadeScale::StartAnimation() {
  StopAnimation();
  transform()->SetLocalScale(orgScale);
  FadeScale();
}

void AnimateFadeScale::FadeScale() {
  rt::tk::BaseSprite* s = sprite();
  rt::tw::Sequence* sequence = rt::tw::NewSequence();
  sequence->SetLoops(-1, loopType)->SetTarget(gameObject());
  sequence->Join(rt::tw::DOScale(transform(), scale, duration));
  if (s) {
    // Starts the fade from full opacity, whatever alpha an earlier run left. Without a sprite only
    // the scale is animated.
    s->SetColor(rt::Color::white());
    sequence->Join(rt::tw::DOColor(s, rt::Color(1, 1, 1, color), duration));
  }
  sequence->Play();
  seq = sequence;
}
