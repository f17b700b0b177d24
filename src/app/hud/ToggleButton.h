#pragma once
// A two-state button of the heads-up display: a touch UI item on its object flips it and sends the bound
// message (with the toggle as argument, a receiver required) to its target; the "on" and "off" children
// show the state. Setting the state from code sends nothing.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt::tk {
class UIItem;
}

class ToggleButton : public rt::Behaviour {
  RT_COMPONENT(ToggleButton, rt::Behaviour, "ToggleButton")

 public:
  ToggleButton() = default;

  rt::Ref<rt::GameObject> onObject;
  rt::Ref<rt::GameObject> offObject;
  // Where the flip is reported: the message `method` with this toggle.
  rt::Ref<rt::GameObject> target;
  std::string method;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  // The flip a press makes: the new state, then the message.
  void Toggle();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Show();
  bool isOn_ = false;
  int clickId_ = 0;
};
