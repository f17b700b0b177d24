#pragma once
// Hierarchy helpers: the world bounds of what a hierarchy draws, its descendants, their components.
#include <optional>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace VQExtention {

class RuvoExtention {
 public:
  // Skips objects inactive by their own flag and particle systems, with their descendants. An object
  // inactive itself gives empty bounds and an error line.
  static rt::Bounds GetBoundsRecursive(rt::GameObject* go, bool keepCenter);
  // Every descendant (not `tf`): the root's children first, then depth first from the last child; none
  // when `tf` has no child.
  static std::optional<std::vector<rt::Transform*>> GetChildren(rt::Transform* tf);

  template <class T>
  static std::optional<std::vector<T*>> GetComponentsInChildren(rt::GameObject* go) {
    auto children = go ? GetChildren(go->transform()) : std::nullopt;
    if (!children) return std::nullopt;
    std::vector<T*> out;
    for (rt::Transform* t : *children)
      if (T* c = t->gameObject()->GetComponent<T>()) out.push_back(c);
    if (out.empty()) return std::nullopt;
    return out;
  }

  // Destroys every component of type T on the object itself.
  template <class T>
  static void RemoveComponents(rt::GameObject* go) {
    if (!go) return;
    for (T* c : go->GetComponents<T>()) rt::Destroy(c);
  }
};

}  // namespace VQExtention
