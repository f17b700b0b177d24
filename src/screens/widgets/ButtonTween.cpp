/*
 * Turns down and up events of a UI item into scale changes of a button. The base subscribes on
 * enable and unsubscribes on disable, while the derived class picks a target scale and hands it to
 * TweenButton, or sets it directly when the duration is not positive. The flag
 * internalTweenInProgress, set when a tween starts and cleared on completion, decides whether an
 * earlier tween must be completed first.
 */
#include "screens/widgets/ButtonTween.h"

#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

void ButtonTweenBase::OnEnable() {
  if (rt::tk::UIItem* item = uiItem.get()) {
    // The item and the event choice are kept, because uiItem or the setting may change while
    // enabled and OnDisable must remove the ids from where they were added.
    subscribed_ = item;
    upIsRelease_ = useOnReleaseInsteadOfOnUp;
    rt::Ref<ButtonTweenBase> self(this);
    downId_ = item->OnDown.Add([self](rt::tk::UIItem*) {
      if (self) self->ButtonDown();
    });
    auto up = [self](rt::tk::UIItem*) {
      if (self) self->ButtonUp();
    };
    upId_ = upIsRelease_ ? item->OnRelease.Add(up) : item->OnUp.Add(up);
  }
  internalTweenInProgress = false;
  RestoreUpScale();
}

void ButtonTweenBase::OnDisable() {
  if (rt::tk::UIItem* item = subscribed_.get()) {
    item->OnDown.Remove(downId_);
    (upIsRelease_ ? item->OnRelease : item->OnUp).Remove(upId_);
  }
  subscribed_ = nullptr;
  downId_ = upId_ = 0;
}

void ButtonTween::Awake() { onUpScale = transform()->localScale(); }

void ButtonTween::RestoreUpScale() { transform()->SetLocalScale(onUpScale); }

std::string ButtonTween::TweenId() const { return gameObject()->name(); }

void ButtonTween::ButtonDown() {
  if (tweenDuration <= 0.f) {
    transform()->SetLocalScale(onDownScale);
    return;
  }
  transform()->SetLocalScale(onUpScale);
  tweenTargetScale = onDownScale;
  TweenButton();
}

void ButtonTween::ButtonUp() {
  if (tweenDuration <= 0.f) {
    transform()->SetLocalScale(onUpScale);
    return;
  }
  tweenTargetScale = onUpScale;
  TweenButton();
}

void ButtonTween::TweenButton() {
  // Every tween of this name ends first (also another button's of the same name).
  if (internalTweenInProgress) rt::tw::Complete(TweenId());
  rt::Transform* scaled = uiItem ? uiItem->transform() : transform();
  rt::Ref<ButtonTween> self(this);
  rt::tw::DOScale(scaled, tweenTargetScale, tweenDuration)
      ->SetEase(rt::tw::Ease::OutElastic, kElasticAmplitude, kElasticPeriod)
      ->SetId(TweenId())
      ->OnComplete([self] {
        if (self) self->OnCompleteTween();
      });
  internalTweenInProgress = true;
}
