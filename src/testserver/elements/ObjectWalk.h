#pragma once
// The loaded objects as the server sees them: every object of every loaded engine scene (the surviving
// one last), inactive ones too, each root followed by its descendants in hierarchy order.
#include <string>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/detail/World.h"

namespace QXH {

class Sticky;

namespace detail {
template <class F>
bool WalkFrom(rt::GameObject* go, F& visit) {
  if (go->IsDestroyed()) return true;
  if (!visit(go)) return false;
  for (rt::Transform* child : go->transform()->children())
    if (!WalkFrom(child->gameObject(), visit)) return false;
  return true;
}
}  // namespace detail

// Calls visit(GameObject*) for each loaded object until it returns false.
template <class F>
void ForEachLoadedObject(F visit) {
  for (rt::GameObject* root : rt::detail::World::AllRoots())
    if (!detail::WalkFrom(root, visit)) return;
}

// The first loaded sticky whose id is that text.
Sticky* FindSticky(std::string_view id);
// The object's component of the class named (its short name first, then the registered class of that
// full or short name and the classes derived from it); null when it has none.
rt::Component* FindComponentOfClass(const rt::GameObject* go, std::string_view className);
// The object's first component whose class short name is exactly that.
rt::Component* FindComponentByShortName(const rt::GameObject* go, std::string_view shortName);
// The first loaded component with that instance id (an object's own id stands for its transform).
rt::Component* FindComponentByInstanceId(long long id);

}  // namespace QXH
