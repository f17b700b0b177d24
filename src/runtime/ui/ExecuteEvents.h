#pragma once
// Sending one event to one object (Execute), or to the nearest object from it upwards that handles
// it (ExecuteHierarchy). Receivers are the enabled behaviours on active objects that implement the
// handler and want the event, in component order; the list is taken before the first call.
//   ExecuteEvents::Execute(go, data, &IPointerClickHandler::OnPointerClick);
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/ui/EventInterfaces.h"
#include "runtime/ui/Lookup.h"

namespace rt::ui::ExecuteEvents {

template <class H>
std::vector<H*> Handlers(const GameObject* go) {
  std::vector<H*> out;
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return out;
  for (auto& c : go->components()) {
    auto* b = detail::As<Behaviour>(c.get());
    if (!b || b->IsDestroyed() || !b->isActiveAndEnabled()) continue;
    H* h = detail::As<H>(c.get());
    if (h && h->WantsEvent(H::kKind)) out.push_back(h);
  }
  return out;
}

template <class H>
bool CanHandle(const GameObject* go) {
  return !Handlers<H>(go).empty();
}

// True when some component took the event.
template <class H, class D, class P>
bool Execute(GameObject* go, D& data, void (H::*fn)(P&)) {
  auto handlers = Handlers<H>(go);
  Ref<GameObject> target(go);
  for (H* h : handlers) {
    if (!target) break;  // a handler destroyed the object
    if (auto* b = dynamic_cast<Behaviour*>(h); !b || b->IsDestroyed()) continue;
    (h->*fn)(data);
  }
  return !handlers.empty();
}

// The object itself or its nearest ancestor that handles the event; null when none does.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->parentObject())
    if (CanHandle<H>(g)) return g;
  return nullptr;
}

template <class H, class D, class P>
GameObject* ExecuteHierarchy(GameObject* go, D& data, void (H::*fn)(P&)) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) Execute(target, data, fn);
  return target;
}

}  // namespace rt::ui::ExecuteEvents
