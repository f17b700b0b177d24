/*
 * Walks hierarchies with an explicit stack, either to merge the bounds of the active renderers or
 * to list the descendants of a transform.
 */
#include "framework/util/RuvoExtention.h"

#include "runtime/Log.h"
#include "runtime/TypeRegistry.h"
#include "runtime/draw/Renderer.h"

namespace VQExtention {

namespace {
bool CarriesParticleSystem(rt::GameObject* go) {
  // Looked up by name, so the check holds whether or not the game uses particle systems.
  const rt::TypeInfo* particles = rt::TypeRegistry::Find("Engine.ParticleSystem");
  if (!particles) return false;
  for (auto& c : go->components())
    if (!c->IsDestroyed() && c->GetTypeInfo().IsA(*particles)) return true;
  return false;
}

// Zero centre and size mark bounds that have taken in nothing yet.
bool IsEmpty(const rt::Bounds& b) { return b.center == rt::Vector3::zero() && b.size() == rt::Vector3::zero(); }
}  // namespace

rt::Bounds RuvoExtention::GetBoundsRecursive(rt::GameObject* go, bool keepCenter) {
  if (!go) return {};
  if (!go->activeSelf()) {
    rt::Log::Error("RuvoExtention.GetBoundsRecursive : can not calculate bounds from a deactivated object " + go->name());
    return {};
  }
  rt::Bounds bounds;
  std::vector<rt::Transform*> stack{go->transform()};
  while (!stack.empty()) {
    rt::Transform* t = stack.back();
    stack.pop_back();
    rt::GameObject* obj = t->gameObject();
    // Leaving before the children are pushed drops the whole subtree.
    if (!obj->activeSelf() || CarriesParticleSystem(obj)) continue;
    if (auto* r = obj->GetComponent<rt::Renderer>()) {
      rt::Bounds rb = r->bounds();
      // The first renderer moves the empty box to its own centre; otherwise the world origin would
      // be enclosed too.
      if (IsEmpty(bounds)) bounds = rt::Bounds(rb.center, rt::Vector3::zero());
      bounds.Encapsulate(rb.min());
      bounds.Encapsulate(rb.max());
    }
    for (rt::Transform* child : t->children()) stack.push_back(child);
  }
  // Mirrors the centre through the object's position: with the position at x = 5 and the centre at
  // 7, the result is 3.
  if (keepCenter) bounds.center = go->transform()->position() * 2.f - bounds.center;
  return bounds;
}

std::optional<std::vector<rt::Transform*>> RuvoExtention::GetChildren(rt::Transform* tf) {
  if (!tf || tf->childCount() == 0) return std::nullopt;
  std::vector<rt::Transform*> out;
  std::vector<rt::Transform*> stack{tf};
  while (!stack.empty()) {
    rt::Transform* t = stack.back();
    stack.pop_back();
    // Children are listed when their parent is popped, so a parent comes before its descendants.
    for (rt::Transform* child : t->children()) {
      out.push_back(child);
      stack.push_back(child);
    }
  }
  return out;
}

}  // namespace VQExtention
