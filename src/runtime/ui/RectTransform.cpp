#include "runtime/ui/RectTransform.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/ui/Lookup.h"

namespace rt::ui {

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

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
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
  Transform* t = transform();
  if (!t || drivenByCanvas_) return;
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
  RectTransform* p = parentRect();
  Rect parent = p ? p->EnsurePlaced() : Rect{};
  Sync(parent);
  return parent;
}

Rect RectTransform::EnsurePlaced() { return RectIn(PlaceUp().size()); }

void RectTransform::SyncTree(const Rect& parent) {
  Sync(parent);
  Rect mine = RectIn(parent.size());
  for (Transform* child : transform()->children())
    if (auto* r = detail::Find<RectTransform>(child->gameObject()))
      // A second rectangle on this object is not the one its children are placed in.
      r->SyncTree(r->parentRect() == this ? mine : r->ParentRectValue());
}

void RectTransform::ForceUpdateRectTransforms() {
  RectTransform* p = parentRect();
  SyncTree(p ? p->EnsurePlaced() : Rect{});
}

Vector2 RectTransform::anchoredPosition() {
  EnsurePlaced();
  return anchoredPosition_;
}

// Every setter first takes in any direct move of the Transform, so nothing set earlier is lost. The
// parent's rectangle does not depend on this one's fields, so the one placing found still holds.
void RectTransform::SetAnchorMin(Vector2 v) {
  Rect parent = PlaceUp();
  anchorMin_ = v;
  SyncTree(parent);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Rect parent = PlaceUp();
  anchorMax_ = v;
  SyncTree(parent);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Rect parent = PlaceUp();
  anchorMin_ = min;
  anchorMax_ = max;
  SyncTree(parent);
}
void RectTransform::SetPivot(Vector2 v) {
  Rect parent = PlaceUp();
  pivot_ = v;
  SyncTree(parent);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Rect parent = PlaceUp();
  anchoredPosition_ = v;
  SyncTree(parent);
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Rect parent = PlaceUp();
  sizeDelta_ = v;
  SyncTree(parent);
}

Vector2 RectTransform::offsetMin() {
  EnsurePlaced();
  return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() {
  EnsurePlaced();
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 max = offsetMax();
  sizeDelta_ = max - v;
  anchoredPosition_ = v + Vector2::Scale(sizeDelta_, pivot_);
  SyncTree(ParentRectValue());
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 min = offsetMin();
  sizeDelta_ = v - min;
  anchoredPosition_ = min + Vector2::Scale(sizeDelta_, pivot_);
  SyncTree(ParentRectValue());
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = PlaceUp();
  Vector2 parentSize = parent.size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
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

namespace {
Ray ScreenRay(Vector2 screenPoint, const Camera* camera) {
  if (camera) return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
  // Screen space overlay: world units are pixels; look along +z from in front of everything.
  return Ray(Vector3(screenPoint.x, screenPoint.y, -100000.f), Vector3::forward());
}
}  // namespace

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& world) {
  rect.EnsurePlaced();
  Ray ray = ScreenRay(screenPoint, camera);
  Transform* t = rect.transform();
  Vector3 normal = t->rotation() * Vector3::back();
  float denom = Vector3::Dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  float dist = Vector3::Dot(t->position() - ray.origin, normal) / denom;
  if (!std::isfinite(dist)) return false;
  world = ray.GetPoint(dist);
  return true;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 l = rect.transform()->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect.rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace RectTransformUtility

}  // namespace rt::ui
