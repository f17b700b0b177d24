#include "popups/settings/SettingSwitch.h"

#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "screens/widgets/IOSSwitch.h"

bool SettingSwitch::isOn() const { return toggle && toggle->IsOn(); }

void SettingSwitch::Show(bool on) {
  if (toggle) toggle->InitWithOnState(on);
  seen_ = on;
}

void SettingSwitch::LateUpdate() {
  if (!toggle || toggle->IsOn() == seen_) return;
  seen_ = toggle->IsOn();
  if (target && !method.empty()) target->SendMessage(method, rt::Any(this));
}

SettingSwitch* SettingSwitch::Build(rt::Transform* parent, const std::string& name, rt::Vector3 position,
                                    rt::GameObject* target, std::string method) {
  // Built here rather than copied from the widget template: the template's registration belongs to the
  // screens' start-up, which a popup built earlier (or in a test) cannot count on.
  rt::GameObject* go = nullptr;
  // Woken once whole, as a copy of the template would be: the switch measures its parts when it wakes.
  rt::BuildThenWake([&] {
    go = rt::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    IOSSwitch::BuildDefault(*go);
  });
  auto* s = go->AddComponent<SettingSwitch>();
  s->toggle = go->GetComponent<IOSSwitch>();
  s->target = target;
  s->method = std::move(method);
  return s;
}
