/*
 * Finds objects of other screens by name, type name or booster kind, and acts on them for the
 * lessons. Handlers are matched by the short type name through IsA, so the play overlay's class
 * need not be included here. The lookups give null when nothing fits, and the booster functions
 * accept that null and do nothing, so a result of BoosterToggle can be passed straight on.
 */
#include "tutorial/overlay/SceneContacts.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/physics/Collider.h"
#include "popups/common/PopupToggle.h"
#include "popups/ready/BoosterItem.h"
#include "runtime/tk/Sprite.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;

namespace SceneContacts {

namespace {

bool HasHandler(rt::GameObject* go, std::string_view handlerType) {
  if (!go) return false;
  for (const auto& c : go->components())
    if (!c->IsDestroyed() && IsA(c.get(), handlerType)) return true;
  return false;
}

}  // namespace

rt::GameObject* FindActive(std::string_view name) {
  // A name with a slash is not looked up at all, so it cannot be taken for a path.
  return name.find('/') == std::string_view::npos ? rt::GameObject::Find(name) : nullptr;
}

bool IsA(const rt::Component* c, std::string_view typeName) {
  // Climbs from the component's own type to its bases; a null component matches nothing.
  for (const rt::TypeInfo* t = c ? &c->GetTypeInfo() : nullptr; t; t = t->parent)
    if (t->shortName == typeName) return true;
  return false;
}

rt::GameObject* BoosterToggle(int type) {
  rt::GameObject* popup = Scene::CurrentPopup();
  if (!popup) return nullptr;
  for (BoosterItem* b : popup->GetComponentsInChildren<BoosterItem>())
    if (static_cast<int>(b->type) == type) return b->gameObject();
  return nullptr;
}

bool SendToHandlers(std::string_view handlerType, std::string_view message) {
  // Receivers are gathered first and messaged afterwards, because a handler may open or close
  // popups and so change the stack being walked.
  std::vector<rt::GameObject*> receivers;
  if (rt::GameObject* screen = Scene::CurrentScene(); HasHandler(screen, handlerType)) receivers.push_back(screen);
  const auto& stack = Scene::PopupStack();
  // The top popup is last in the stack, hence the reverse walk.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (rt::GameObject* popup = it->popup.get(); popup && popup->activeInHierarchy() && HasHandler(popup, handlerType))
      receivers.push_back(popup);
  if (rt::GameObject* overlays = rt::GameObject::Find(Scene::kUIOverlayName))
    for (rt::Transform* child : overlays->transform()->children())
      if (rt::GameObject* o = child->gameObject(); o->activeInHierarchy() && HasHandler(o, handlerType)) receivers.push_back(o);
  for (rt::GameObject* go : receivers) go->SendMessage(message, {}, rt::SendMessageOptions::DontRequireReceiver);
  if (receivers.empty()) Debugger::LogWarning("SendMessage ", message, " has no receiver!");
  return !receivers.empty();
}

void UpdateBooster(rt::GameObject* toggle) {
  if (BoosterItem* b = toggle ? toggle->GetComponent<BoosterItem>() : nullptr) b->UpdateBooster();
}

void ShowBoosterOn(rt::GameObject* toggle) {
  BoosterItem* b = toggle ? toggle->GetComponent<BoosterItem>() : nullptr;
  if (!b) return;
  if (b->toggle) b->toggle->SetIsOn(true);
  if (b->countBG) b->countBG->gameObject()->SetActive(false);
  // With its collider off, the "Item" child no longer takes touches, so the toggle shown as on
  // cannot be switched by tapping it.
  if (rt::Transform* item = toggle->transform()->Find("Item"))
    if (auto* box = item->gameObject()->GetComponent<rt::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace SceneContacts
