/*
 * Keeps the list of enabled colliders and answers ray casts against it. Colliders enter the list
 * in OnEnable and leave it in OnDisable. A scene query filters the list by trigger flag and layer,
 * then calls each collider's own Raycast, which checks the ray and leaves the geometry to the
 * Intersect of the box or sphere. Both shapes read the object's transform at query time, so moving
 * an object needs no update here.
 */
#include "runtime/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/input/Input.h"
#include "runtime/Reset.h"

namespace rt {
namespace detail {
void EnsurePointerEvents();
}

namespace {

// Holds plain pointers in the order of enabling, so a collider must get its OnDisable before it is
// destroyed.
std::vector<Collider*>& Live() {
  static std::vector<Collider*> live;
  return live;
}

// The linear part of an affine matrix and its inverse, or false when it squashes space flat (a zero
// scale): such a collider has no area to hit.
struct Affine {
  float a[3][3];
  Vector3 t;
};

Affine FromMatrix(const Matrix4x4& m) {
  Affine f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) f.a[r][c] = m.at(r, c);
  f.t = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  return f;
}

// Divides the matrix of cofactors by the determinant; inv is left unwritten on failure.
bool Invert(const Affine& f, float inv[3][3]) {
  const auto& a = f.a;
  float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // Written as a negated comparison so that a NaN determinant is refused too.
  if (!(std::fabs(det) > 1e-18f)) return false;
  float id = 1.f / det;
  inv[0][0] = c00 * id;
  inv[1][0] = c01 * id;
  inv[2][0] = c02 * id;
  inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
  inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
  inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
  inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
  inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
  inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
  return true;
}

Vector3 Mul(const float m[3][3], const Vector3& v) {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The Intersect methods take the ray parameter as a distance, which needs a unit direction. Its
// squared length of 1 passes, while a zero direction gives 0 and is refused.
bool UsableRay(const Ray& ray) {
  const Vector3& o = ray.origin;
  const Vector3& d = ray.direction;
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) && std::isfinite(d.y) &&
         std::isfinite(d.z) && d.sqrMagnitude() > 0.5f;
}

bool Admits(const Collider& c, int layerMask) {
  if (c.isTrigger && !Physics::queriesHitTriggers) return false;
  int layer = c.layer();
  // The range check comes before the shift, which is undefined for a negative count or one of 32
  // and more. Layer 5 tests bit value 32 of the mask.
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

}  // namespace

bool Physics::queriesHitTriggers = true;
namespace {
const bool kReset = RegisterReset(Layer::Runtime, "Physics", [] { Physics::queriesHitTriggers = true; });
}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

int Collider::layer() const { return gameObject()->layer; }

void Collider::OnEnable() {
  live_ = true;
  Live().push_back(this);
  detail::EnsurePointerEvents();
}

void Collider::OnDisable() {
  live_ = false;
  std::erase(Live(), this);
}

// Works on a local hit, so the caller's is left untouched on a miss. A hit at exactly maxDistance
// counts.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!live_ || !UsableRay(ray)) return false;
  RaycastHit h;
  if (!Intersect(ray, h) || h.distance > maxDistance) return false;
  h.collider = const_cast<Collider*>(this);
  hit = h;
  return true;
}

// The local box of the mesh the object shows, when it has one with vertices.
static bool MeshBoundsOf(const GameObject& go, Bounds& out) {
  auto* filter = go.GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh() || filter->sharedMesh()->vertices.empty()) return false;
  out = filter->sharedMesh()->bounds;
  return true;
}

// ---- Box ------------------------------------------------------------------------------------------

void BoxCollider::Awake() {
  // Without a mesh, center and size keep the values they had.
  Bounds b;
  if (MeshBoundsOf(*gameObject(), b)) {
    center = b.center;
    size = b.size();
  }
}

Bounds BoxCollider::bounds() const {
  Affine f = FromMatrix(transform()->localToWorldMatrix());
  Vector3 half = size * 0.5f;
  Vector3 c = Mul(f.a, center) + f.t;
  Vector3 e;
  // Each world extent sums what the three local half sides add along that axis. A box of size 2
  // turned 45 degrees about z gets 0.707 + 0.707 = 1.414 in x and y, and stays 1 in z.
  for (int r = 0; r < 3; ++r)
    e[r] = std::fabs(f.a[r][0] * half.x) + std::fabs(f.a[r][1] * half.y) + std::fabs(f.a[r][2] * half.z);
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

// Cuts the ray with the three pairs of parallel faces and keeps the latest entry and the earliest
// exit. For a unit box at the origin and a ray from (0,0,-5) along +z, z gives 4.5 and 5.5, so the
// hit is at 4.5 with normal (0,0,-1).
bool BoxCollider::Intersect(const Ray& ray, RaycastHit& hit) const {
  // Into the box's own space, where it is axis-aligned. The map is affine, so the ray parameter stays
  // the world distance along the (unit) world direction.
  Affine f = FromMatrix(transform()->localToWorldMatrix());
  float inv[3][3];
  if (!Invert(f, inv)) return false;
  Vector3 o = Mul(inv, ray.origin - f.t);
  // Must not be normalized. With a z scale of 2, the same ray becomes origin -2.5 and direction
  // 0.5, giving (-0.5 + 2.5) / 0.5 = 4, the true world distance.
  Vector3 d = Mul(inv, ray.direction);
  Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
  Vector3 mn = center - half, mx = center + half;
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  int axis = 0;
  float sign = -1.f;
  for (int i = 0; i < 3; ++i) {
    // The ray runs parallel to these faces: dividing would blow up, and it can only hit if it
    // starts between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < mn[i] || o[i] > mx[i]) return false;
      continue;
    }
    float t1 = (mn[i] - o[i]) / d[i], t2 = (mx[i] - o[i]) / d[i];
    // The sign of the entry face's outward normal: -1 for the low face, +1 when the ray comes from
    // the high side.
    float s = -1.f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.f;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    // Strictly greater, so a flat box, entered and left at the same point, can still be hit.
    if (tmin > tmax) return false;
  }
  if (tmin < 0.f) return false;  // behind the origin, or the origin is inside
  Vector3 n;
  n[axis] = sign;
  // Normals go through the inverse transpose.
  Vector3 wn(inv[0][0] * n.x + inv[1][0] * n.y + inv[2][0] * n.z, inv[0][1] * n.x + inv[1][1] * n.y + inv[2][1] * n.z,
             inv[0][2] * n.x + inv[1][2] * n.y + inv[2][2] * n.z);
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  hit.normal = wn.normalized();
  return true;
}

// ---- Sphere ---------------------------------------------------------------------------------------

void SphereCollider::Awake() {
  Bounds b;
  if (MeshBoundsOf(*gameObject(), b)) {
    center = b.center;
    // The largest half side, not the corner distance: extents (1, 2, 0.5) give radius 2, and a
    // cube's corners stick out.
    radius = std::max({b.extents.x, b.extents.y, b.extents.z});
  }
}

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }

float SphereCollider::worldRadius() const {
  Vector3 s = transform()->lossyScale();
  // Signs are dropped, so mirrored objects work: radius 0.5 with scale (1, -3, 2) gives 1.5.
  return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
  float r = worldRadius();
  Bounds b;
  b.center = worldCenter();
  b.extents = {r, r, r};
  return b;
}

// Solves t² + 2bt + cc = 0 for the nearer root. For radius 1 at the origin and a ray from (0,0,-5)
// along +z, b = -5 and cc = 24, so disc = 1 and t = 4.
bool SphereCollider::Intersect(const Ray& ray, RaycastHit& hit) const {
  Vector3 c = worldCenter();
  float r = worldRadius();
  if (!(r > 0.f)) return false;
  Vector3 oc = ray.origin - c;
  float b = Vector3::Dot(oc, ray.direction);
  float cc = oc.sqrMagnitude() - r * r;
  if (cc <= 0.f) return false;  // the origin is inside
  float disc = b * b - cc;
  if (disc < 0.f) return false;
  float t = -b - std::sqrt(disc);
  // The sphere lies behind the origin.
  if (t < 0.f) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - c).normalized();
  return true;
}

// ---- Scene queries --------------------------------------------------------------------------------

const std::vector<Collider*>& Physics::colliders() { return Live(); }

bool Physics::Raycast(const Ray& ray, RaycastHit* out, float maxDistance, int layerMask) {
  // The negated comparison refuses a NaN distance as well as a negative one.
  if (!UsableRay(ray) || !(maxDistance >= 0.f)) return false;
  RaycastHit best;
  bool found = false;
  RaycastHit h;
  for (Collider* c : Live()) {
    if (!Admits(*c, layerMask)) continue;
    if (!c->Raycast(ray, h, maxDistance)) continue;
    // On equal distances the collider enabled first wins.
    if (!found || h.distance < best.distance) {
      best = h;
      found = true;
    }
  }
  // out may be null when only the yes or no matters, and is not written on a miss.
  if (found && out) *out = best;
  return found;
}

// Hits come in the order the colliders were enabled, not by distance. out is emptied even when the
// ray is refused, so old results do not remain.
int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, int layerMask) {
  out.clear();
  if (!UsableRay(ray) || !(maxDistance >= 0.f)) return 0;
  RaycastHit h;
  for (Collider* c : Live())
    if (Admits(*c, layerMask) && c->Raycast(ray, h, maxDistance)) out.push_back(h);
  return static_cast<int>(out.size());
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  RaycastAll(ray, out, maxDistance, layerMask);
  return out;
}

}  // namespace rt
