#pragma once
// Press feedback for the retained-mode UI toolkit: a pressed button shows its hover state while the
// pointer is over it and drops it when the pointer leaves or is released. `UButtonScale` shows that
// state as a slightly larger scale.
#include <functional>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/tween/Tween.h"
#include "runtime/ui/EventTrigger.h"

class UButton : public rt::Behaviour {
  RT_COMPONENT(UButton, rt::Behaviour, "UButton")

 public:
  rt::Ref<rt::ui::EventTrigger> et;  // the object's trigger (one is added when it has none)
  bool isIn = false;
  bool isDown = false;

  void AddEvent(rt::ui::EventTriggerType eventType, std::function<void(rt::ui::BaseEventData&)> callback);
  void OnPointerEnter(rt::ui::BaseEventData&);
  void OnPointerDown(rt::ui::BaseEventData&);
  void OnPointerUp(rt::ui::BaseEventData&);
  void OnPointerExit(rt::ui::BaseEventData&);

  virtual void Initialize() {}
  virtual void OnHoverOver() = 0;
  virtual void OnHoverOut() = 0;

  void Awake() override;

 protected:
  UButton() = default;
};

class UButtonScale : public UButton {
  RT_COMPONENT(UButtonScale, UButton, "UButtonScale")

 public:
  UButtonScale() = default;

  rt::Vector3 orgScale{1, 1, 1};
  rt::Vector3 hoverScale{1.1f, 1.1f, 1.1f};
  float tweenDuration = 0.1f;
  rt::tw::TweenRef tweener;

  bool IsTweening() const;
  void Initialize() override { orgScale = transform()->localScale(); }
  void OnHoverOver() override { ScaleTo(hoverScale); }
  void OnHoverOut() override { ScaleTo(orgScale); }
  void OnDisable() override;

 private:
  void ScaleTo(const rt::Vector3& to);
};
