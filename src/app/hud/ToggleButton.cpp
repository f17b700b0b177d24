/*
 * Keeps one flag and mirrors it in two objects through SetIsOn; a press also goes on to message
 * the target.
 */
#include "app/hud/ToggleButton.h"

#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Messages.h"
#include "runtime/tk/UIItem.h"

void ToggleButton::Awake() {
  if (auto* item = GetComponent<rt::tk::UIItem>()) clickId_ = item->OnClick.Add([this](rt::tk::UIItem*) { Toggle(); });
  // Brings both objects in line with the flag before the first press.
  Show();
}

void ToggleButton::OnDestroy() {
  if (auto* item = GetComponent<rt::tk::UIItem>(); item && clickId_) item->OnClick.Remove(clickId_);
}

void ToggleButton::SetIsOn(bool on) {
  isOn_ = on;
  Show();
}

void ToggleButton::Toggle() {
  SetIsOn(!isOn_);
  // Sent after the flip, so a receiver that asks IsOn gets the new state.
  if (rt::GameObject* t = target.get(); t && !method.empty()) t->SendMessage(method, rt::Any(this), rt::SendMessageOptions::RequireReceiver);
}

void ToggleButton::Show() {
  if (rt::GameObject* on = onObject.get()) on->SetActive(isOn_);
  if (rt::GameObject* off = offObject.get()) off->SetActive(!isOn_);
}
