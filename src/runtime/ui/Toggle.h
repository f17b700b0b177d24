#pragma once
// An on/off switch. A click (or submit) flips it; its graphic is shown while on. In a toggle group at
// most one toggle is on, and unless the group allows switching off, exactly one: turning the on
// toggle off by hand is refused, and a group left with none on turns its first toggle on.
#include <vector>

#include "runtime/Object.h"
#include "runtime/ui/Selectable.h"

namespace rt::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  RT_COMPONENT(Toggle, Selectable, "Engine.UI.Toggle")

 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;  // shown while on
  Event<bool> onValueChanged;

  Toggle() = default;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
  RT_COMPONENT(ToggleGroup, Behaviour, "Engine.UI.ToggleGroup")

 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool v);

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> toggles() const;
  // Off for all, even when switching off is not allowed (the caller then turns one on).
  void SetAllTogglesOff(bool sendCallback = true);
  // At most one on; exactly one unless switching off is allowed (the first registered then).
  void EnsureValidState();

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace rt::ui
