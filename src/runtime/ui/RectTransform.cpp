#include "runtime/ui/RectTransform.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"

namespace rt::ui {

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = go->GetComponent<RectTransform>()) return r;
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
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  Vector2 parentSize = Vector2::zero();
  if (const RectTransform* p = parentRect()) parentSize = p->rect().size();
  Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  Rect pr;
  if (const RectTransform* p = parentRect()) pr = p->rect();
  Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x), Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync() {
  Transform* t = transform();
  if (!t || drivenByCanvas_) return;
  Vector3 local = t->localPosition();
  Vector2 ref = AnchorReference();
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

void RectTransform::EnsurePlaced() {
  if (RectTransform* p = parentRect()) p->EnsurePlaced();
  Sync();
}

void RectTransform::SyncTree() {
  Sync();
  for (Transform* child : transform()->children())
    if (auto* r = child->gameObject()->GetComponent<RectTransform>()) r->SyncTree();
}

void RectTransform::ForceUpdateRectTransforms() {
  if (RectTransform* p = parentRect()) p->EnsurePlaced();
  SyncTree();
}

Vector2 RectTransform::anchoredPosition() {
  EnsurePlaced();
  return anchoredPosition_;
}

// Every setter first takes in any direct move of the Transform, so nothing set earlier is lost.
void RectTransform::SetAnchorMin(Vector2 v) {
  EnsurePlaced();
  anchorMin_ = v;
  SyncTree();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  EnsurePlaced();
  anchorMax_ = v;
  SyncTree();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  EnsurePlaced();
  anchorMin_ = min;
  anchorMax_ = max;
  SyncTree();
}
void RectTransform::SetPivot(Vector2 v) {
  EnsurePlaced();
  pivot_ = v;
  SyncTree();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  EnsurePlaced();
  anchoredPosition_ = v;
  SyncTree();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  EnsurePlaced();
  sizeDelta_ = v;
  SyncTree();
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
  SyncTree();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 min = offsetMin();
  sizeDelta_ = v - min;
  anchoredPosition_ = min + Vector2::Scale(sizeDelta_, pivot_);
  SyncTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  EnsurePlaced();
  Vector2 parentSize = Vector2::zero();
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SyncTree();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
  EnsurePlaced();
  auto c = GetLocalCorners();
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
