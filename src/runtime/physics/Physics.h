#pragma once
// Scene ray casts against the live colliders.
#include <vector>

#include "runtime/Math.h"
#include "runtime/physics/Collider.h"

namespace rt {

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 2;
  static constexpr int AllLayers = -1;
  // Every layer but "Ignore Raycast".
  static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
  static bool queriesHitTriggers;

  // The nearest hit within maxDistance on the layers of the mask. Of two hits at the same distance the
  // collider enabled first wins. A ray with a direction that is zero or not finite hits nothing.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers) {
    return Raycast(ray, &hit, maxDistance, layerMask);
  }
  // Every hit, in the order the colliders were enabled (not sorted by distance).
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers);
  // The same into a caller's buffer, for per-frame use without allocation; returns the count.
  static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, int layerMask);

  // The live colliders, in enable order.
  static const std::vector<Collider*>& colliders();
};

}  // namespace rt
