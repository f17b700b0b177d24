/*
 * Reduces four pointer events to two calls, OnHoverOver and OnHoverOut, by tracking whether the
 * pointer is inside and whether it is pressed. UButtonScale answers both calls with a scale tween
 * and keeps at most one running.
 */
#include "screens/widgets/UButton.h"

#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

using rt::ui::BaseEventData;
using rt::ui::EventTriggerType;

void UButton::Awake() {
  if (!et) et = GetComponent<rt::ui::EventTrigger>();
  if (!et) et = gameObject()->AddComponent<rt::ui::EventTrigger>();
  // The handlers test this reference, so an event that arrives after the button is gone does
  // nothing.
  rt::Ref<UButton> self(this);
  AddEvent(EventTriggerType::PointerEnter, [self](BaseEventData& e) { if (self) self->OnPointerEnter(e); });
  AddEvent(EventTriggerType::PointerDown, [self](BaseEventData& e) { if (self) self->OnPointerDown(e); });
  AddEvent(EventTriggerType::PointerUp, [self](BaseEventData& e) { if (self) self->OnPointerUp(e); });
  AddEvent(EventTriggerType::PointerExit, [self](BaseEventData& e) { if (self) self->OnPointerExit(e); });
  Initialize();
}

void UButton::AddEvent(EventTriggerType eventType, std::function<void(BaseEventData&)> callback) {
  if (!et) return;
  et->AddEntry(eventType, std::move(callback));
}

void UButton::OnPointerEnter(BaseEventData&) {
  isIn = true;
  if (isDown) OnHoverOver();
}

void UButton::OnPointerDown(BaseEventData&) {
  isDown = true;
  OnHoverOver();
}

void UButton::OnPointerUp(BaseEventData&) {
  isDown = false;
  // Leaving while pressed has already dropped the hover state, so a release outside does not drop
  // it again.
  if (isIn) OnHoverOut();
}

void UButton::OnPointerExit(BaseEventData&) {
  isIn = false;
  if (isDown) OnHoverOut();
}

bool UButtonScale::IsTweening() const {
  rt::tw::Tween* t = tweener.get();
  return t && t->IsPlaying();
}

void UButtonScale::ScaleTo(const rt::Vector3& to) {
  // The running tween is stopped before the comparison; otherwise it would carry the scale on past
  // a target that happens to match right now.
  if (IsTweening()) tweener->Kill();
  tweener = {};
  if (transform()->localScale() == to) return;
  rt::Ref<UButtonScale> self(this);
  tweener = rt::tw::DOScale(transform(), to, tweenDuration)->OnComplete([self] {
    if (self) self->tweener = {};
  });
}

void UButtonScale::OnDisable() {
  // Snaps back without a tween, so a button disabled while pressed does not come back enlarged.
  if (IsTweening()) tweener->Kill();
  tweener = {};
  transform()->SetLocalScale(orgScale);
}
