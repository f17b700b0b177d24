#pragma once
// Colliders: the hit areas that ray casts and pointer events find. A collider follows its object's
// transform, rotation and scale included: a box is an oriented box in the world. Only enabled
// colliders on active objects take part; a disabled one is never hit, not even by its own Raycast.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.f;
  Transform* transform() const;
  GameObject* gameObject() const;
};

class Collider : public Behaviour {
  RT_COMPONENT(Collider, Behaviour, "Engine.Collider")

 public:
  // A trigger is still found by ray casts while Physics::queriesHitTriggers is on (the default).
  bool isTrigger = false;

  // The layer is the object's (GameObject::layer).
  int layer() const;
  // The world-space axis-aligned box around the collider.
  virtual Bounds bounds() const = 0;
  // This collider alone, up to maxDistance along the ray. False when disabled or inactive. A ray that
  // starts inside the collider does not hit it, as with scene ray casts.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity) const;
  // Enabled and on an active object: what the scene's ray casts consider.
  bool live() const { return live_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // The hit test in world space, without the enabled checks.
  virtual bool Intersect(const Ray& ray, RaycastHit& hit) const = 0;

 private:
  bool live_ = false;
};

// A box or sphere added to an object that already shows a mesh takes the mesh's size, as engines do
// (a flat sprite's box is then flat: give it depth); otherwise a unit box or a half-unit sphere.
class BoxCollider final : public Collider {
  RT_COMPONENT(BoxCollider, Collider, "Engine.BoxCollider")

 public:
  Vector3 center;            // in the object's local space
  Vector3 size{1, 1, 1};     // in the object's local space

  Bounds bounds() const override;
  void Awake() override;

 protected:
  bool Intersect(const Ray& ray, RaycastHit& hit) const override;
};

class SphereCollider final : public Collider {
  RT_COMPONENT(SphereCollider, Collider, "Engine.SphereCollider")

 public:
  Vector3 center;
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  Vector3 worldCenter() const;
  float worldRadius() const;
  Bounds bounds() const override;
  void Awake() override;

 protected:
  bool Intersect(const Ray& ray, RaycastHit& hit) const override;
};

}  // namespace rt
