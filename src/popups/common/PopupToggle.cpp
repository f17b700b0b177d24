/*
 * Flips its state on a click of the touch item: Awake subscribes to OnClick and keeps the id, with
 * which OnDestroy unsubscribes. Pressed changes the state before it sends the message, so the
 * target reads the new one.
 */
#include "popups/common/PopupToggle.h"

#include "runtime/GameObject.h"
#include "runtime/tk/UIItem.h"

void PopupToggle::SetIsOn(bool on) {
  isOn_ = on;
  if (rt::GameObject* o = onObject.get()) o->SetActive(on);
}

void PopupToggle::Awake() {
  if (auto* item = gameObject()->GetComponent<rt::tk::UIItem>()) clickId_ = item->OnClick.Add([this](rt::tk::UIItem*) { Pressed(); });
  SetIsOn(isOn_);
}

void PopupToggle::OnDestroy() {
  if (auto* item = gameObject()->GetComponent<rt::tk::UIItem>(); item && clickId_) item->OnClick.Remove(clickId_);
  clickId_ = 0;
}

void PopupToggle::Pressed() {
  if (!interactable) return;
  SetIsOn(!isOn_);
  if (rt::GameObject* t = target.get(); t && !method.empty()) t->SendMessage(method, rt::Any(this), rt::SendMessageOptions::RequireReceiver);
}
