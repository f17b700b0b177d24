#include "runtime/ui/RectTransform.h"

#include <cmath>
#include <cstring>
#include <cstdint>

#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/ui/Lookup.h"

namespace rt::ui {

namespace {
// Moves on whenever a rectangle anywhere may have changed its size (a setter, a canvas resizing, a
// first placement, a parent found of another size). A placement stamped with the current value
// holds as long as nothing along its parent chain moved or changed parent, which EnsurePlaced checks
// without recomputing anything.
std::uint64_t g_layoutVersion = 1;
void LayoutChanged() { ++g_layoutVersion; }
// Only ever moves on, so no placement made before a reset can match after it.
const bool kReset = RegisterReset(Layer::Runtime, "UiLayoutVersion", &LayoutChanged);

bool Same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

std::uint64_t RectTransform::layoutVersion() { return g_layoutVersion; }

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = detail::Find<RectTransform>(go)) return r;
  return go->AddComponent<RectTransform>();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  if (parent) go->transform()->SetLocalPosition(Vector3::zero());
  go->AddComponent<RectTransform>()->ForceUpdateRectTransforms();
  return go;
}

Transform* RectTransform::Self() const {
  if (!self_) self_ = transform();  // fixed once attached
  return self_;
}

RectTransform* RectTransform::parentRect() const {
  Transform* t = Self();
  Transform* p = t ? t->parent() : nullptr;
  if (!p) return nullptr;
  // A live rectangle found on this same parent is still its first: components are only appended,
  // and the parent lives while a component of it does.
  if (p == rectParent_)
    if (RectTransform* r = parentRect_.get()) return r;
  RectTransform* r = detail::Find<RectTransform>(p->gameObject());
  rectParent_ = p;
  parentRect_.Reset(r);
  return r;
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
  Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRectValue() const {
  const RectTransform* p = parentRect();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectIn(ParentRectValue().size()); }

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x), Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync(const Rect& parent) {
  Transform* t = Self();
  if (!t) return;
  // Children placed in the old rectangle must be placed again.
  if (!placed_ || !Same(parent, placedParent_)) LayoutChanged();
  if (!drivenByCanvas_) Place(*t, parent);
  placed_ = true;
  placedParent_ = parent;
  placedParentRect_ = parentRect();
  placedVersion_ = g_layoutVersion;
}

bool RectTransform::PlacedNow() const {
  const std::uint64_t version = g_layoutVersion;
  for (const RectTransform* r = this;;) {
    if (!r->placed_ || r->placedVersion_ != version) return false;
    const Transform* t = r->self_;
    const Transform* parent = t->parent();
    if (!r->drivenByCanvas_) {
      if (parent != r->syncedParent_) return false;
      Vector3 local = t->localPosition();
      if (local.x != r->lastLocal_.x || local.y != r->lastLocal_.y) return false;
    }
    if (!parent) return r->placedParentRect_ == nullptr;
    // parentRect(), with its remembered answer read here.
    const RectTransform* p = parent == r->rectParent_ ? r->parentRect_.get() : nullptr;
    if (!p) p = r->parentRect();
    if (p != r->placedParentRect_) return false;
    if (!p) return true;
    r = p;
  }
}

void RectTransform::Place(Transform& self, const Rect& parent) {
  Transform* t = &self;
  Vector3 local = t->localPosition();
  Vector2 ref = AnchorReference(parent);
  if (!synced_) {
    // First placement: the anchored position (zero unless set) decides.
  } else if (t->parent() != syncedParent_) {
    anchoredPosition_ = Vector2(local.x, local.y) - ref;
  } else if (local.x != lastLocal_.x || local.y != lastLocal_.y) {
    anchoredPosition_ = Vector2(local.x, local.y) - lastRef_;
  }
  Vector2 placed = ref + anchoredPosition_;
  if (placed.x != local.x || placed.y != local.y) t->SetLocalPosition({placed.x, placed.y, local.z});
  // Read back what the Transform stores, so the next comparison is exact.
  Vector3 stored = t->localPosition();
  lastLocal_ = {stored.x, stored.y};
  lastRef_ = ref;
  syncedParent_ = t->parent();
  synced_ = true;
}

Rect RectTransform::PlaceUp() {
  if (PlacedNow()) return placedParent_;
  RectTransform* p = parentRect();
  Rect parent = p ? p->EnsurePlaced() : Rect{};
  Sync(parent);
  return parent;
}

Rect RectTransform::EnsurePlaced() { return RectIn(PlaceUp().size()); }

const Matrix4x4& RectTransform::worldToLocal() const {
  const Matrix4x4& m = Self()->localToWorldMatrix();
  // Bit for bit: the same matrix inverts to the same inverse, so the answer is exactly the Transform's.
  if (!inverted_ || std::memcmp(&m, &invertedFrom_, sizeof(Matrix4x4)) != 0) {
    invertedFrom_ = m;
    inverse_ = m.inverse();
    inverted_ = true;
  }
  return inverse_;
}

void RectTransform::SyncTree(const Rect& parent) {
  Sync(parent);
  Rect mine = RectIn(parent.size());
  for (Transform* child : Self()->children())
    if (auto* r = detail::Find<RectTransform>(child->gameObject())) {
      // A second rectangle on this object is not the one its children are placed in.
      if (r->parentRect() == this)
        r->SyncTree(mine);
      else
        r->ForceUpdateRectTransforms();
    }
}

void RectTransform::ForceUpdateRectTransforms() {
  RectTransform* p = parentRect();
  SyncTree(p ? p->EnsurePlaced() : Rect{});
}

Vector2 RectTransform::anchoredPosition() {
  EnsurePlaced();
  return anchoredPosition_;
}

// The fields a rectangle's size or shape comes from; the anchored position is not one of them.
void RectTransform::SetShape(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta) {
  if (Same(anchorMin, anchorMin_) && Same(anchorMax, anchorMax_) && Same(pivot, pivot_) && Same(sizeDelta, sizeDelta_)) return;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  LayoutChanged();
}

void RectTransform::SetDrivenByCanvas(bool driven) {
  if (driven == drivenByCanvas_) return;
  drivenByCanvas_ = driven;
  LayoutChanged();
}

void RectTransform::SetCanvasSize(Vector2 size) {
  SetDrivenByCanvas(true);
  SetShape(Vector2::zero(), Vector2::zero(), {0.5f, 0.5f}, size);
}

// Every setter first takes in any direct move of the Transform, so nothing set earlier is lost. The
// parent's rectangle does not depend on this one's fields, so the one placing found still holds.
void RectTransform::SetAnchorMin(Vector2 v) {
  Rect parent = PlaceUp();
  SetShape(v, anchorMax_, pivot_, sizeDelta_);
  SyncTree(parent);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Rect parent = PlaceUp();
  SetShape(anchorMin_, v, pivot_, sizeDelta_);
  SyncTree(parent);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Rect parent = PlaceUp();
  SetShape(min, max, pivot_, sizeDelta_);
  SyncTree(parent);
}
void RectTransform::SetPivot(Vector2 v) {
  Rect parent = PlaceUp();
  SetShape(anchorMin_, anchorMax_, v, sizeDelta_);
  SyncTree(parent);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Rect parent = PlaceUp();
  anchoredPosition_ = v;
  SyncTree(parent);
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Rect parent = PlaceUp();
  SetShape(anchorMin_, anchorMax_, pivot_, v);
  SyncTree(parent);
}

Vector2 RectTransform::OffsetMinNow() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMaxNow() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
Vector2 RectTransform::offsetMin() {
  EnsurePlaced();
  return OffsetMinNow();
}
Vector2 RectTransform::offsetMax() {
  EnsurePlaced();
  return OffsetMaxNow();
}
void RectTransform::SetOffsetMin(Vector2 v) {
  Rect parent = PlaceUp();
  Vector2 size = OffsetMaxNow() - v;
  anchoredPosition_ = v + Vector2::Scale(size, pivot_);
  SetShape(anchorMin_, anchorMax_, pivot_, size);
  SyncTree(parent);
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Rect parent = PlaceUp();
  Vector2 min = OffsetMinNow();
  Vector2 size = v - min;
  anchoredPosition_ = min + Vector2::Scale(size, pivot_);
  SetShape(anchorMin_, anchorMax_, pivot_, size);
  SyncTree(parent);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = PlaceUp();
  Vector2 parentSize = parent.size();
  Vector2 delta = sizeDelta_;
  if (axis == Axis::Horizontal)
    delta.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    delta.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetShape(anchorMin_, anchorMax_, pivot_, delta);
  SyncTree(parent);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const { return Corners(rect()); }

std::array<Vector3, 4> RectTransform::Corners(const Rect& r) {
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
  auto c = Corners(EnsurePlaced());
  for (auto& p : c) p = transform()->TransformPoint(p);
  return c;
}

Rect RectTransform::GetWorldRect() {
  auto c = GetWorldCorners();
  return {c[0].x, c[0].y, Vector3::Distance(c[0], c[3]), Vector3::Distance(c[0], c[1])};
}

namespace RectTransformUtility {

Ray ScreenPointToRay(Vector2 screenPoint, const Camera* camera) {
  if (camera) return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
  // Screen space overlay: world units are pixels; look along +z from in front of everything.
  return Ray(Vector3(screenPoint.x, screenPoint.y, -100000.f), Vector3::forward());
}

namespace {
// The object is placed already.
bool WorldPointInPlane(RectTransform& rect, const Ray& ray, Vector3& world) {
  Transform* t = rect.transform();
  Vector3 normal = t->rotation() * Vector3::back();
  float denom = Vector3::Dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  float dist = Vector3::Dot(t->position() - ray.origin, normal) / denom;
  if (!std::isfinite(dist)) return false;
  world = ray.GetPoint(dist);
  return true;
}
}  // namespace

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& world) {
  rect.EnsurePlaced();
  return WorldPointInPlane(rect, ScreenPointToRay(screenPoint, camera), world);
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 l = rect.worldToLocal().MultiplyPoint3x4(world);
  local = {l.x, l.y};
  return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector3 world;
  return RectangleContainsScreenPoint(rect, screenPoint, camera, world);
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& world) {
  return RectangleContainsRay(rect, ScreenPointToRay(screenPoint, camera), world);
}

bool RectangleContainsRay(RectTransform& rect, const Ray& ray, Vector3& world) {
  Rect placed = rect.EnsurePlaced();
  if (!WorldPointInPlane(rect, ray, world)) return false;
  Vector3 local = rect.worldToLocal().MultiplyPoint3x4(world);
  return placed.Contains({local.x, local.y});
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace RectTransformUtility

}  // namespace rt::ui
