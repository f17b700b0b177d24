/*
 * Turns pointer drags, wheel movement and leftover velocity into the content's anchored position,
 * keeping it against the view's edges as the movement type asks. UpdateBounds measures view and
 * content in the view's local space, CalculateOffset says how far a proposed move would leave a
 * gap, and SetContentAnchoredPosition applies the result and measures again. Drag events place the
 * content directly, while LateUpdate runs the glide and spring, samples velocity during a drag and
 * reports changes. The cached bounds are shared by these steps, so UpdateBounds has to run before
 * CalculateOffset.
 */
#include "runtime/ui/ScrollRect.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/ui/RectTransform.h"

namespace rt::ui {

namespace {
// A critically damped spring towards the target (no overshoot).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when elasticity is zero or negative; the spring then gets home
  // almost at once.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step reached or crossed the target from either side, so the result snaps to it
  // and the speed is dropped. From 10 towards 0, an out of -1 gives false == false and becomes 0.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = 0.f;
  }
  return out;
}

float& Axis(Vector2& v, int i) { return i == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int i) { return i == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rect_.Get(gameObject());
}

void ScrollRect::OnEnable() {
  // With no previous frame, the first LateUpdate neither raises onValueChanged nor derives a
  // velocity from an outdated position.
  hasPrev_ = false;
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  Rect vr = view->rect();
  viewBounds_ = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
  RectTransform* c = content.get();
  if (!c) {
    contentBounds_ = viewBounds_;
    return;
  }
  auto corners = c->GetWorldCorners();
  Vector2 mn{Mathf::Infinity, Mathf::Infinity}, mx{-Mathf::Infinity, -Mathf::Infinity};
  // Both boxes must be in the view's local space to be compared, so the content's corners go from
  // world to view space.
  const Matrix4x4 toView = view->transform()->worldToLocalMatrix();  // one inversion for the four
  for (auto& w : corners) {
    Vector3 l = toView.MultiplyPoint3x4(w);
    mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
    mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
  }
  // Content smaller than the view behaves as if it were the view's size, grown around its pivot.
  Vector2 pivot = c->pivot();
  // With a view 100 wide, content 60 wide and pivot x 0.25, diff is 40: min moves down by 10 and
  // max up by 30. Afterwards the content is at least as large as the view on both axes, which
  // CalculateOffset relies on.
  for (int i = 0; i < 2; ++i) {
    float diff = Axis(viewBounds_.size(), i) - (Axis(mx, i) - Axis(mn, i));
    if (diff > 0) {
      Axis(mn, i) -= diff * Axis(pivot, i);
      Axis(mx, i) += diff * (1.f - Axis(pivot, i));
    }
  }
  contentBounds_ = {mn, mx};
}

// Returns the correction to add to a move of delta so that no gap shows at an edge. For a view of
// 0..100 and content of 0..300, a delta of 20 puts the content's min at 20 and yields -20. Only
// one edge can have a gap, because the content bounds are never smaller than the view. Disabled
// axes get no correction.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  for (int i = 0; i < 2; ++i) {
    if (i == 0 ? !horizontal : !vertical) continue;
    float mn = Axis(contentBounds_.min, i) + Axis(delta, i);
    float mx = Axis(contentBounds_.max, i) + Axis(delta, i);
    if (mn > Axis(viewBounds_.min, i))
      Axis(offset, i) = Axis(viewBounds_.min, i) - mn;
    else if (mx < Axis(viewBounds_.max, i))
      Axis(offset, i) = Axis(viewBounds_.max, i) - mx;
  }
  return offset;
}

// Maps an overrun to the part that stays visible, keeping its sign. The result grows with the
// overrun but stays below viewSize: 100 over in a view of 200 gives (1 - 1 / 1.275) * 200, about
// 43.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0.f;
  return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * Mathf::Sign(over);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position.x != now.x || position.y != now.y) {
    c->SetAnchoredPosition(position);
    // Callers go on to use the cached bounds, so they are measured again after a move.
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  UpdateBounds();
  pointerStartLocalCursor_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), pointerStartLocalCursor_);
  // OnDrag works from this start position and the start cursor rather than from the last event, so
  // rounding and skipped events don't add up over a long drag.
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), local)) return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  // The bounds describe the content where it is now, so the offset is asked for the difference
  // from there, not from the drag's start.
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // Past the edge the content follows the finger less and less.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    // The offset has already put the content on the edge; subtracting the damped overrun moves it
    // back out. Pulled 100 too far in a view of 200, the offset is -100 and the content ends about
    // 43 past the edge.
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y = -delta.y;  // wheel up shows what is above
  // A view that scrolls one way takes the stronger of the two wheel axes, so a sideways wheel also
  // moves a vertical list. A scrollDelta of (3, 1) becomes (3, -1) and then (0, 3).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may pass the edge here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out;
  for (int i = 0; i < 2; ++i) {
    float hidden = Axis(contentBounds_.size(), i) - Axis(viewBounds_.size(), i);
    if (hidden <= 1e-4f) continue;
    // For a view of 0..100 and content of -50..250, 200 units are hidden and 50 of them lie before
    // the view, giving 0.25.
    Axis(out, i) = (Axis(viewBounds_.min, i) - Axis(contentBounds_.min, i)) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  Vector2 position = c->anchoredPosition();
  for (int i = 0; i < 2; ++i) {
    float hidden = Axis(contentBounds_.size(), i) - Axis(viewBounds_.size(), i);
    if (hidden <= 1e-4f) continue;
    // The inverse of normalizedPosition: 0.25 with 200 hidden units puts the content's min 50
    // below the view's min.
    float targetMin = Axis(viewBounds_.min, i) - Axis(v, i) * hidden;
    Axis(position, i) += targetMin - Axis(contentBounds_.min, i);
  }
  SetContentAnchoredPosition(position);
  velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  // Unscaled time keeps the glide and spring running when the game's time scale is zero.
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero());
  if (!dragging_ && dt > 0 && (offset.sqrMagnitude() > 0 || velocity_.sqrMagnitude() > 0)) {
    Vector2 position = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
      // Each axis is handled alone, so one can spring back while the other still glides.
      if (movementType == MovementType::Elastic && Axis(offset, i) != 0) {
        float speed = Axis(velocity_, i);
        float target = Axis(position, i) + Axis(offset, i);
        Axis(position, i) = SmoothDamp(Axis(position, i), target, speed, elasticity, dt);
        // The spring's tail is invisible: settle exactly on the edge instead of creeping towards it.
        if (std::fabs(target - Axis(position, i)) < 0.01f) {
          Axis(position, i) = target;
          speed = 0.f;
        }
        Axis(velocity_, i) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay depend on elapsed time, not on frame count: at
        // 0.135, a speed of 1000 is 135 after one second at any frame rate. Below 1 unit per
        // second it is cut to zero, as the decay alone would only creep towards it.
        Axis(velocity_, i) *= std::pow(decelerationRate, dt);
        if (std::fabs(Axis(velocity_, i)) < 1.f) Axis(velocity_, i) = 0.f;
        Axis(position, i) += Axis(velocity_, i) * dt;
      } else {
        Axis(velocity_, i) = 0.f;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the latest speed so that one jerky frame doesn't decide the glide; at a dt of
    // 0.016 the new sample weighs 0.16.
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.f);
  }
  Vector2 pos = c->anchoredPosition();
  // A change of either bounds counts too, so resizing the view or content raises the event without
  // a scroll. pos is read before the callback, so a move made by a listener is noticed in the next
  // frame.
  if (hasPrev_ && (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || !(pos == prevPosition_)))
    onValueChanged.Invoke(normalizedPosition());
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  prevPosition_ = pos;
  hasPrev_ = true;
}

}  // namespace rt::ui
