#include "tutorial/overlay/SceneContacts.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Toggle.h"
#include "screens/scene/Scene.h"
#include "screens/widgets/IOSSwitch.h"

using Pallomir::Diagnostics::Debugger;

namespace SceneContacts {

namespace {

bool HasHandler(rt::GameObject* go, std::string_view handlerType) {
  if (!go) return false;
  for (const auto& c : go->components())
    if (!c->IsDestroyed() && IsA(c.get(), handlerType)) return true;
  return false;
}

void CollectOfType(rt::GameObject* go, std::string_view typeName, std::vector<rt::GameObject*>& out) {
  if (!go->activeInHierarchy()) return;
  if (HasHandler(go, typeName)) out.push_back(go);
  for (rt::Transform* child : go->transform()->children()) CollectOfType(child->gameObject(), typeName, out);
}

rt::GameObject* Child(rt::GameObject* go, std::string_view path) {
  rt::Transform* t = go->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

rt::GameObject* FindActive(std::string_view name) {
  return name.find('/') == std::string_view::npos ? rt::GameObject::Find(name) : nullptr;
}

bool IsA(const rt::Component* c, std::string_view typeName) {
  for (const rt::TypeInfo* t = c ? &c->GetTypeInfo() : nullptr; t; t = t->parent)
    if (t->shortName == typeName) return true;
  return false;
}

rt::GameObject* BoosterToggle(int n) {
  rt::GameObject* popup = Scene::CurrentPopup();
  if (!popup || n < 0) return nullptr;
  std::vector<rt::GameObject*> toggles;
  CollectOfType(popup, kBoosterItemType, toggles);
  return n < static_cast<int>(toggles.size()) ? toggles[static_cast<size_t>(n)] : nullptr;
}

bool SendToHandlers(std::string_view handlerType, std::string_view message) {
  std::vector<rt::GameObject*> receivers;
  if (rt::GameObject* screen = Scene::CurrentScene(); HasHandler(screen, handlerType)) receivers.push_back(screen);
  const auto& stack = Scene::PopupStack();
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
  if (toggle) toggle->SendMessage("UpdateBooster", {}, rt::SendMessageOptions::DontRequireReceiver);
}

void ShowBoosterOn(rt::GameObject* toggle) {
  if (!toggle) return;
  if (auto* sw = toggle->GetComponentInChildren<IOSSwitch>(true)) sw->SetIsOn(true);
  if (auto* t = toggle->GetComponentInChildren<rt::ui::Toggle>(true)) t->SetIsOn(true);
  if (rt::GameObject* on = Child(toggle, "Item/On")) on->SetActive(true);
  if (rt::GameObject* off = Child(toggle, "Item/Off")) off->SetActive(false);
  if (rt::GameObject* count = Child(toggle, "Item/Count")) count->SetActive(false);
  if (rt::GameObject* item = Child(toggle, "Item"))
    if (auto* box = item->GetComponent<rt::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace SceneContacts
