#pragma once
// A scroll view: dragging inside the viewport moves the content by the pointer's movement (in the
// viewport's units), horizontally and/or vertically. After the drag the content glides on with
// inertia and, for elastic movement, springs back inside the viewport; clamped movement never lets it
// leave; unrestricted movement has no edges. The drag operations are virtual so that a derived view
// can route or extend them.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/UIEvent.h"

namespace rt::ui {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
  RT_COMPONENT(ScrollRect, Behaviour, "Engine.UI.ScrollRect")

 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the view's own rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float scrollSensitivity = 1.f;
  Event<Vector2> onValueChanged;  // the normalized position, when the content moved

  ScrollRect() = default;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool dragging() const { return dragging_; }

  // 0 at the left (bottom) edge, 1 at the right (top); 0 when the content is no larger than the view.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }

  RectTransform* viewRect() const;

  // The drag operations, in this slot order.
  virtual void OnInitializePotentialDrag(PointerEventData& e) override;
  virtual void OnBeginDrag(PointerEventData& e) override;
  virtual void OnEndDrag(PointerEventData& e) override;
  virtual void OnDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  // Moves the content's anchored position along the enabled axes.
  virtual void SetContentAnchoredPosition(Vector2 position);

 private:
  struct Bounds2 {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool operator==(const Bounds2& o) const { return min == o.min && max == o.max; }
  };
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  static float RubberDelta(float overStretching, float viewSize);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Bounds2 viewBounds_, contentBounds_;
  Bounds2 prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  OwnRect rect_;
};

}  // namespace rt::ui
