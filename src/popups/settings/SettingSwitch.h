#pragma once
// A sound or notification switch of the settings and pause popups: the screens' slider switch (IOSSwitch),
// which has no change event of its own, watched once a frame; when the player has flipped it (a tap or a
// drag) the bound message goes to the handler with this switch as its argument. Showing a state from
// code sends nothing.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

class IOSSwitch;
namespace rt {
class Transform;
}

class SettingSwitch : public rt::Behaviour {
  RT_COMPONENT(SettingSwitch, rt::Behaviour, "SettingSwitch")

 public:
  SettingSwitch() = default;

  rt::Ref<IOSSwitch> toggle;
  rt::Ref<rt::GameObject> target;
  std::string method;

  bool isOn() const;
  // Puts the switch in that state at once, without a message.
  void Show(bool on);

  void LateUpdate() override;

  // A switch (its object "name", the knob its child "handler") at the position, reporting to `target`.
  static SettingSwitch* Build(rt::Transform* parent, const std::string& name, rt::Vector3 position, rt::GameObject* target,
                              std::string method);

 private:
  bool seen_ = false;
};
