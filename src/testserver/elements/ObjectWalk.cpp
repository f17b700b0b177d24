#include "testserver/elements/ObjectWalk.h"

#include "testserver/elements/Sticky.h"

namespace QXH {

Sticky* FindSticky(std::string_view id) {
  Sticky* found = nullptr;
  ForEachLoadedObject([&](rt::GameObject* go) {
    for (auto& c : go->components())
      if (auto* s = dynamic_cast<Sticky*>(c.get()); s && !s->IsDestroyed() && s->Id() == id) {
        found = s;
        return false;
      }
    return true;
  });
  return found;
}

rt::Component* FindComponentByShortName(const rt::GameObject* go, std::string_view shortName) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (!c->IsDestroyed() && c->GetTypeInfo().shortName == shortName) return c.get();
  return nullptr;
}

rt::Component* FindComponentOfClass(const rt::GameObject* go, std::string_view className) {
  if (!go) return nullptr;
  if (rt::Component* c = FindComponentByShortName(go, className)) return c;
  const rt::TypeInfo* type = rt::TypeRegistry::Find(className);
  if (!type) return nullptr;
  for (auto& c : go->components())
    if (!c->IsDestroyed() && c->GetTypeInfo().IsA(*type)) return c.get();
  return nullptr;
}

rt::Component* FindComponentByInstanceId(long long id) {
  rt::Component* found = nullptr;
  ForEachLoadedObject([&](rt::GameObject* go) {
    if (go->GetInstanceID() == id) {
      found = go->transform();
      return false;
    }
    for (auto& c : go->components())
      if (!c->IsDestroyed() && c->GetInstanceID() == id) {
        found = c.get();
        return false;
      }
    return true;
  });
  return found;
}

}  // namespace QXH
