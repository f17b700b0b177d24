#pragma once
// The layout rectangle of a UI object. It sits next to the object's Transform and places it: the
// object's local x and y follow from the parent's rectangle, the anchors, the anchored position and
// the pivot; z, rotation and scale stay the Transform's own.
//
//   size      = parent size × (anchorMax − anchorMin) + sizeDelta
//   local xy  = parent rect min + parent size × lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   rect      = (−pivot × size, size), in the object's local space
//
// A parent without a rectangle counts as a zero-size rectangle at its origin. Moving the Transform
// directly (a glide that writes localPosition) moves the anchored position with it, and a new parent
// keeps the local position the reparenting left, so either way of placing an object works.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
class GameObject;
}  // namespace rt

namespace rt::ui {

class RectTransform final : public Component {
  RT_COMPONENT(RectTransform, Component, "Engine.RectTransform")

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;

  // The object's rectangle, adding one when it has none.
  static RectTransform* Of(GameObject* go);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition();
  void SetAnchoredPosition(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // The lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin();
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax();
  void SetOffsetMax(Vector2 v);
  // Keeps the anchors, changes sizeDelta so the size along the axis becomes `size`.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // In local space, relative to the pivot.
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  Vector2 size() const { return rect().size(); }

  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners();
  // The axis-aligned world rectangle spanned by the corners: origin bottom-left, width the bottom
  // edge's length, height the left edge's length.
  Rect GetWorldRect();

  // The parent object's rectangle, or null. Remembered while the parent stays and its rectangle
  // lives (a later one on the same object can never come first).
  RectTransform* parentRect() const;

  // Places this object from its rectangle (and its ancestors first), then every descendant.
  void ForceUpdateRectTransforms();
  // Places this object and its ancestors, not the descendants; returns rect().
  Rect EnsurePlaced();
  // transform()->worldToLocalMatrix(), inverted again only when the world matrix changed.
  const Matrix4x4& worldToLocal() const;

  // A root canvas positions its own object; the rectangle then keeps its hands off the Transform.
  void SetDrivenByCanvas(bool driven);
  // The canvas's placement: anchors at the parent's origin, centred pivot, this size. Descendants are
  // placed by the next ForceUpdateRectTransforms.
  void SetCanvasSize(Vector2 size);
  bool drivenByCanvas() const { return drivenByCanvas_; }

  // Moves on whenever any rectangle may have changed size or shape. With the object tree's version
  // (runtime/detail/TreeVersion.h) unchanged too, every rectangle is what it was, and a layout walk
  // would move nothing.
  static std::uint64_t layoutVersion();

 private:
  // Each step takes the parent's rectangle from its caller, so placing a chain or a tree computes
  // every rectangle once instead of once per descendant.
  Rect RectIn(Vector2 parentSize) const;
  Rect ParentRectValue() const;
  Vector2 AnchorReference(const Rect& parent) const;
  // Places the object in the parent's rectangle and stamps the placement.
  void Sync(const Rect& parent);
  void Place(Transform& self, const Rect& parent);
  void SyncTree(const Rect& parent);
  // Places the ancestors and this object; returns the parent's rectangle (zero without one).
  Rect PlaceUp();
  // Whether this object and each ancestor are placed as Sync would place them now: stamped since the
  // last layout change, not moved, same parent object and parent rectangle.
  bool PlacedNow() const;
  void SetShape(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta);
  Vector2 OffsetMinNow() const;
  Vector2 OffsetMaxNow() const;
  Transform* Self() const;
  static std::array<Vector3, 4> Corners(const Rect& r);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.f, 100.f};
  Vector2 pivot_{0.5f, 0.5f};
  bool drivenByCanvas_ = false;
  // What the last placement wrote, to tell a direct move of the Transform or a new parent.
  bool synced_ = false;
  const Transform* syncedParent_ = nullptr;
  Vector2 lastLocal_;
  Vector2 lastRef_;
  // parentRect()'s last answer and the parent it was found on.
  mutable const Transform* rectParent_ = nullptr;
  mutable Ref<RectTransform> parentRect_;
  mutable Transform* self_ = nullptr;
  // The last Sync: the parent rectangle it placed in (its value and whose), and the layout version.
  bool placed_ = false;
  Rect placedParent_;
  const RectTransform* placedParentRect_ = nullptr;
  std::uint64_t placedVersion_ = 0;
  // worldToLocal()'s last answer and the world matrix it inverted.
  mutable bool inverted_ = false;
  mutable Matrix4x4 invertedFrom_, inverse_;
};

// A component's own object's rectangle as RectTransform::Of finds (or adds) it, remembered while it
// lives: components are only ever appended, so a live one stays the first.
class OwnRect {
 public:
  RectTransform* Get(GameObject* go) const {
    if (RectTransform* r = rect_.get()) return r;
    RectTransform* r = RectTransform::Of(go);
    rect_.Reset(r);
    return r;
  }

 private:
  mutable Ref<RectTransform> rect_;
};

// A new active object with a rectangle, under the parent.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

namespace RectTransformUtility {
// The point where the ray through the screen point meets the rectangle's plane, in its local space.
// A null camera means screen space overlay (world units are screen pixels). False when the ray runs
// parallel to the plane.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector2& local);
bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& world);
bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera);
// The same, giving the point on the rectangle's plane where the ray meets it (a hit test).
bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& world);
// The ray those look along: through the screen point from the camera, or for overlay (no camera)
// straight into the screen.
Ray ScreenPointToRay(Vector2 screenPoint, const Camera* camera);
// RectangleContainsScreenPoint for the ray ScreenPointToRay gives, made once for many rectangles.
bool RectangleContainsRay(RectTransform& rect, const Ray& ray, Vector3& world);
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
}  // namespace RectTransformUtility

}  // namespace rt::ui
