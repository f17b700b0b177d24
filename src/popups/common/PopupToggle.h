#pragma once
// A two-state button of the popups (the ready popup's boosters): a press on the touch item of its object
// flips it, while it is interactable, and sends the bound message (the toggle as argument) to its target;
// `onObject` shows while it is on. Switching it from code sends nothing.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

class PopupToggle : public rt::Behaviour {
  RT_COMPONENT(PopupToggle, rt::Behaviour, "PopupToggle")

 public:
  PopupToggle() = default;

  rt::Ref<rt::GameObject> onObject;
  rt::Ref<rt::GameObject> target;
  std::string method;
  // Off: presses leave it as it is (and send nothing).
  bool interactable = true;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Pressed();
  bool isOn_ = false;
  int clickId_ = 0;
};
