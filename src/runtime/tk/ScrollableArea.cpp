/*
 * Keeps one unclamped scroll value and turns it into the content's position and the scrollbar
 * thumb's. SetValue and the swipe step both go through ApplyRaw, which moves the content, then the
 * bar, then tells the listeners. A press on the background item starts tracking; UpdateSwipe, run
 * by the UI manager's input update, turns the drag into a value, and a release lets the content
 * glide or ends the swipe. OnEnable makes the subscriptions this needs, and OnDisable drops them
 * and closes an open swipe.
 */
#include "runtime/tk/ScrollableArea.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/tk/UIManager.h"
#include "runtime/Reset.h"

namespace rt::tk {

ScrollableArea::ScrollbarFactory ScrollableArea::autoScrollbarFactory;
namespace {
// A registration, like a type's: it outlives the reset. Function-local, so installing it from another
// file's static initialiser is safe.
ScrollableArea::ScrollbarFactory& InstalledFactory() {
  static ScrollableArea::ScrollbarFactory f;
  return f;
}
const bool kReset = RegisterReset(Layer::Runtime, "ScrollableArea", [] { ScrollableArea::autoScrollbarFactory = nullptr; });
}  // namespace

void ScrollableArea::InstallAutoScrollbarFactory(ScrollbarFactory factory) { InstalledFactory() = std::move(factory); }

// ---- Scrollbar ------------------------------------------------------------------------------------

void Scrollbar::PlaceThumb() {
  Transform* t = thumb.get();
  if (!t) return;
  // The thumb can travel only the part of the bar it doesn't cover: length 1, thumb 0.2 and value
  // 0.5 give 0.4, so a vertical thumb sits at y = -0.4.
  float travel = std::max(0.f, scrollBarLength - thumbLength) * Value();
  Vector3 p = t->localPosition();
  if (scrollAxes == ScrollAxes::YAxis) p.y = -travel;
  else p.x = travel;
  t->SetLocalPosition(p);
}

// Stores the value unclamped while Value() clamps it for the thumb, so at 1.2 the thumb rests at
// the end and rawPercent still shows the overshoot.
void Scrollbar::SetScrollPercentWithoutEvent(float raw) {
  if (!std::isfinite(raw)) return;
  rawPercent_ = raw;
  PlaceThumb();
}

void Scrollbar::SetValue(float v) {
  if (!std::isfinite(v)) return;
  float before = rawPercent_;
  SetScrollPercentWithoutEvent(Mathf::Clamp01(v));
  if (rawPercent_ != before) OnScroll.Invoke(this);
}

void Scrollbar::OnAreaLengths(float visibleLength, float contentLength) {
  // Visible 2 of content 8 gives a thumb a quarter of the bar; content that fits, or has no
  // length, gives a full one.
  thumbLength = contentLength > 0.f ? scrollBarLength * std::min(1.f, visibleLength / contentLength) : scrollBarLength;
  PlaceThumb();
}

// ---- Scrollable area ------------------------------------------------------------------------------

float ScrollableArea::Range() const { return std::max(0.f, contentLength_ - visibleAreaLength_); }

void ScrollableArea::SetContentLength(float length) {
  if (!std::isfinite(length)) return;
  contentLength_ = std::max(0.f, length);
  if (Scrollbar* bar = scrollBar.get()) bar->OnAreaLengths(visibleAreaLength_, contentLength_);
  // The value stays and the range changes, so the content has to be placed again; listeners aren't
  // told.
  PlaceContent();
}

void ScrollableArea::SetVisibleAreaLength(float length) {
  if (!std::isfinite(length)) return;
  visibleAreaLength_ = std::max(0.f, length);
  if (Scrollbar* bar = scrollBar.get()) bar->OnAreaLengths(visibleAreaLength_, contentLength_);
  PlaceContent();
}

void ScrollableArea::PlaceContent() {
  Transform* c = contentContainer.get();
  if (!c) return;
  // Taken on the first placement only. Later ones start from this origin, so offsets don't add up
  // from call to call.
  if (!haveOrigin_) {
    contentOrigin_ = c->localPosition();
    haveOrigin_ = true;
  }
  // Content 10 and visible 4 leave a range of 6, so 0.5 moves the content 3 units and 1.1 pulls it
  // 0.6 past the end.
  float offset = raw_ * Range();
  Vector3 p = contentOrigin_;
  // A vertical list scrolls its content up; a horizontal one to the left.
  if (scrollAxes == ScrollAxes::YAxis) p.y += offset;
  else p.x -= offset;
  c->SetLocalPosition(p);
}

void ScrollableArea::ApplyRaw(float raw, bool notify) {
  if (!std::isfinite(raw)) return;
  float before = raw_;
  raw_ = raw;
  PlaceContent();
  if (Scrollbar* bar = scrollBar.get()) bar->SetScrollPercentWithoutEvent(raw_);
  if (notify && std::fabs(raw_ - before) > 1e-7f) {
    // A listener may destroy the area, so the message target is read only if it still exists.
    Ref<ScrollableArea> self(this);
    OnScroll.Invoke(this);
    if (self)
      if (GameObject* target = sendMessageTarget.get(); target && !SendMessageOnScrollMethodName.empty())
        target->SendMessage(SendMessageOnScrollMethodName, Any(this), SendMessageOptions::RequireReceiver);
  }
}

void ScrollableArea::SetValue(float v) {
  if (!std::isfinite(v)) return;
  v = Mathf::Clamp01(v);
  // Compared with the unclamped value: going from 1.2 to 1 counts as a change.
  if (v != raw_) UnpressChildren();
  ApplyRaw(v, true);
}

void ScrollableArea::UnpressChildren() {
  Transform* c = contentContainer.get();
  if (!c) return;
  for (UIItem* item : c->gameObject()->GetComponentsInChildren<UIItem>())
    if (item->IsPressed()) item->Exit();
}

float ScrollableArea::AxisPosition(Vector2 screen) const {
  UIManager* m = UIManager::Existing();
  rt::Camera* cam = m && m->pressCamera() ? m->pressCamera() : rt::Camera::main();
  if (!cam) return 0.f;
  Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  // In the area's local space, so a drag is in the area's own units when it is divided by the
  // range.
  Vector3 local = transform()->InverseTransformPoint(world);
  return scrollAxes == ScrollAxes::YAxis ? local.y : local.x;
}

// Stops a glide but leaves swiping_ set, so catching moving content continues the same swipe
// without a new threshold or start event.
void ScrollableArea::BackgroundDown(UIItem* item) {
  tracking_ = true;
  gliding_ = false;
  velocity_ = 0.f;
  pressAxis_ = lastAxis_ = AxisPosition(item ? item->touchPosition() : Vector2(Input::mousePosition()));
  pressRaw_ = raw_;
  lastTime_ = Time::realtimeSinceStartup();
}

void ScrollableArea::BackgroundRelease(UIItem*) {
  if (!tracking_) return;
  LetGo();
}

// When gliding, the swipe stays open and UpdateSwipe ends it once the content rests.
void ScrollableArea::LetGo() {
  tracking_ = false;
  if (!swiping_) return;
  if (glideAfterRelease) {
    gliding_ = true;
    return;
  }
  velocity_ = 0.f;
  EndSwipe();
}

void ScrollableArea::EndSwipe() {
  if (!swiping_) return;
  // Cleared before the event, so listeners see the swipe as over and a nested call returns at
  // once.
  swiping_ = false;
  Ref<ScrollableArea> self(this);
  OnSwipeScrollingEnd.Invoke(this);
  if (self)
    if (Scrollbar* bar = scrollBar.get()) bar->OnSwipeScrollEnded();
}

void ScrollableArea::UpdateSwipe() {
  float now = Time::realtimeSinceStartup();
  float dt = std::max(0.f, now - lastTime_);
  // Updated on idle calls too, so a later step measures only the time since the previous call.
  lastTime_ = now;
  float range = Range();
  if (tracking_) {
    // The frame of the release still counts as held, which leaves it to the item's release event.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
      LetGo();  // the press was lost without a release
      return;
    }
    float axis = AxisPosition(Input::mousePosition());
    float drag = axis - pressAxis_;
    if (!swiping_) {
      UIManager* m = UIManager::Existing();
      float threshold = m ? m->scrollBeginThreshold() : 0.f;
      if (std::fabs(drag) <= threshold) return;
      swiping_ = true;
      UnpressChildren();
      Ref<ScrollableArea> self(this);
      OnSwipeScrollingStart.Invoke(this);
      if (!self) return;
      if (Scrollbar* bar = scrollBar.get()) bar->OnSwipeScrollStarted();
    }
    if (range <= 0.f) return;
    // Counted from the press, not the last step, so rounding doesn't build up. With a range of 6,
    // dragging up by 3 from 0 gives 0.5.
    float raw = pressRaw_ + (scrollAxes == ScrollAxes::YAxis ? drag : -drag) / range;
    if (!allowSwipeScrollingBeyondEdge) raw = Mathf::Clamp01(raw);
    // Half old speed, half this step's, which smooths jitter. It needs raw_ from before ApplyRaw:
    // from rest, 0.1 in 0.05 s gives 1 per second.
    if (dt > 0.f) velocity_ = velocity_ * 0.5f + 0.5f * (raw - raw_) / dt;
    lastAxis_ = axis;
    ApplyRaw(raw, true);
    return;
  }
  if (!gliding_) return;
  float raw = raw_ + velocity_ * dt;
  // The power of dt makes the slowing independent of frame rate: at 0.05, about 0.22 of the speed
  // is left after half a second.
  velocity_ *= std::pow(Mathf::Clamp(swipeDecay, 0.f, 1.f), dt);
  float edge = Mathf::Clamp01(raw);
  if (raw != edge) {
    // Pulled past an end: no more gliding outward, and a quick spring back to the end.
    velocity_ = 0.f;
    // The overshoot shrinks to a tenth each quarter second: 1.2 becomes 1.02. The snap below lets
    // it reach the end exactly.
    raw = edge + (raw - edge) * std::pow(0.0001f, dt);
    if (std::fabs(raw - edge) < 1e-4f) raw = edge;
  }
  if (!allowSwipeScrollingBeyondEdge) raw = Mathf::Clamp01(raw);
  ApplyRaw(raw, true);
  // Slow isn't enough: outside the ends the spring must finish first.
  if (std::fabs(velocity_) < 0.01f && raw_ >= 0.f && raw_ <= 1.f) {
    gliding_ = false;
    velocity_ = 0.f;
    EndSwipe();
  }
}

void ScrollableArea::Start() {
  PlaceContent();
  if (!scrollBar && createAutoScrollbar) {
    const ScrollbarFactory& make = autoScrollbarFactory ? autoScrollbarFactory : InstalledFactory();
    if (make) scrollBar.Reset(make(*this));
  }
  if (Scrollbar* bar = scrollBar.get()) {
    // A bar assigned beforehand gets the lengths and value here too, not just a created one.
    bar->OnAreaLengths(visibleAreaLength_, contentLength_);
    bar->SetScrollPercentWithoutEvent(raw_);
  }
}

void ScrollableArea::SetBackgroundUIItem(UIItem* item) {
  // The old item is dropped first, since Subscribe does nothing while a subscription is held.
  Unsubscribe();
  background_.Reset(item);
  if (isActiveAndEnabled()) Subscribe();
}

void ScrollableArea::Subscribe() {
  UIItem* bg = background_.get();
  if (!bg || subscribedTo_) return;
  subscribedTo_.Reset(bg);
  Ref<ScrollableArea> self(this);
  downSub_ = bg->OnDown.Add([self](UIItem* i) { if (self) self->BackgroundDown(i); });
  releaseSub_ = bg->OnRelease.Add([self](UIItem* i) { if (self) self->BackgroundRelease(i); });
}

void ScrollableArea::Unsubscribe() {
  // Uses the item that was actually subscribed to, since the tokens belong to its events.
  if (UIItem* bg = subscribedTo_.get()) {
    bg->OnDown.Remove(downSub_);
    bg->OnRelease.Remove(releaseSub_);
  }
  subscribedTo_.Reset();
}

void ScrollableArea::OnEnable() {
  Subscribe();
  Ref<ScrollableArea> self(this);
  inputSub_ = UIManager::Instance()->OnInputUpdate.Add([self] {
    if (ScrollableArea* a = self.get(); a && a->isActiveAndEnabled()) a->UpdateSwipe();
  });
  // Keeps the time spent disabled out of the first step.
  lastTime_ = Time::realtimeSinceStartup();
}

void ScrollableArea::OnDisable() {
  Unsubscribe();
  if (UIManager* m = UIManager::Existing()) m->OnInputUpdate.Remove(inputSub_);
  tracking_ = gliding_ = false;
  // Listeners that heard the swipe start also hear it end when the area is disabled midway.
  if (swiping_) EndSwipe();
}

}  // namespace rt::tk
