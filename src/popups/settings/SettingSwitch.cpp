/*
 * Turns a polled slider switch into one that reports flips, by comparing its state with the last
 * one seen.
 */
#include "popups/settings/SettingSwitch.h"

#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "screens/widgets/IOSSwitch.h"
#include "screens/widgets/Widget.h"

bool SettingSwitch::isOn() const { return toggle && toggle->IsOn(); }

// Recording the state here keeps LateUpdate from taking it for a flip.
void SettingSwitch::Show(bool on) {
  if (toggle) toggle->InitWithOnState(on);
  seen_ = on;
}

void SettingSwitch::LateUpdate() {
  if (!toggle || toggle->IsOn() == seen_) return;
  // Stored before sending, so a flip is reported once and a Show made by the receiver is not
  // overwritten.
  seen_ = toggle->IsOn();
  if (target && !method.empty()) target->SendMessage(method, rt::Any(this));
}

SettingSwitch* SettingSwitch::Build(rt::Transform* parent, const std::string& name, rt::Vector3 position,
                                    rt::GameObject* target, std::string method) {
  // The ready-made switch, copied whole from its template (it measures its parts when it wakes).
  IOSSwitch* sw = Widget::Create<IOSSwitch>();
  // Without a template switch the caller gets null.
  if (!sw) return nullptr;
  rt::GameObject* go = sw->gameObject();
  go->SetName(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(position);
  auto* s = go->AddComponent<SettingSwitch>();
  s->toggle = go->GetComponent<IOSSwitch>();
  s->target = target;
  s->method = std::move(method);
  return s;
}
