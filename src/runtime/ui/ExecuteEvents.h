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

// One receiver: the handler and the behaviour it is.
template <class H>
struct Receiver {
  H* handler;
  Behaviour* behaviour;
};

template <class H, class F>
void ForEachReceiver(const GameObject* go, F&& f) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
  for (auto& c : go->components()) {
    auto* b = detail::As<Behaviour>(c.get());
    if (!b || b->IsDestroyed() || !b->isActiveAndEnabled()) continue;
    H* h = detail::As<H>(c.get());
    if (h && h->WantsEvent(H::kKind) && !f(Receiver<H>{h, b})) return;
  }
}

template <class H>
std::vector<H*> Handlers(const GameObject* go) {
  std::vector<H*> out;
  ForEachReceiver<H>(go, [&](Receiver<H> r) {
    out.push_back(r.handler);
    return true;
  });
  return out;
}

template <class H>
bool CanHandle(const GameObject* go) {
  bool any = false;
  ForEachReceiver<H>(go, [&](Receiver<H>) {
    any = true;
    return false;
  });
  return any;
}

// True when some component took the event.
template <class H, class D, class P>
bool Execute(GameObject* go, D& data, void (H::*fn)(P&)) {
  std::vector<Receiver<H>> receivers;
  ForEachReceiver<H>(go, [&](Receiver<H> r) {
    receivers.push_back(r);
    return true;
  });
  Ref<GameObject> target(go);
  for (auto [h, b] : receivers) {
    if (!target) break;  // a handler destroyed the object
    if (b->IsDestroyed()) continue;
    (h->*fn)(data);
  }
  return !receivers.empty();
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
