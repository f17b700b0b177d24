#pragma once
// A scrollable area and its scrollbar.
//
// The area moves a content container along one axis: its value runs from 0 (the start: the top of a
// vertical list, the left of a horizontal one) to 1 (the end), over the content length minus the
// visible length. Dragging its background UI item (or any item under it that passes presses up)
// scrolls it, but only once the drag is longer than the UI manager's scroll begin threshold; that is
// when a swipe scroll starts (the buttons under the finger are let go, so no click follows). After the
// release the content glides on and comes to rest, springing back inside the ends when it was pulled
// past them; then the swipe scroll ends.
//
// The scrollbar shows the value: a thumb `thumbLength` long moving along `scrollBarLength`. It sees the
// unclamped value too (`rawPercent`, below 0 or above 1 while the content is pulled past an end), and
// its hooks hear when a swipe scroll starts and ends and when the area measures its lengths, so a
// scrollbar kind can fade in and out and resize its thumb.
#include <functional>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tk/UIItem.h"

namespace rt::tk {

class ScrollableArea;

enum class ScrollAxes { XAxis = 0, YAxis = 1 };

class Scrollbar : public Behaviour {
  RT_COMPONENT(Scrollbar, Behaviour, "Toolkit.Scrollbar")

 public:
  Scrollbar() = default;
  ScrollAxes scrollAxes = ScrollAxes::YAxis;
  float scrollBarLength = 1.f;
  float thumbLength = 0.2f;
  Ref<Transform> thumb;

  float Value() const { return Mathf::Clamp01(rawPercent_); }
  float rawPercent() const { return rawPercent_; }
  // Moves the thumb and tells OnScroll listeners.
  void SetValue(float v);
  // Moves the thumb without telling anyone (the area does this as it scrolls).
  void SetScrollPercentWithoutEvent(float raw);
  UIEvent<Scrollbar*> OnScroll;

  // Hooks for scrollbar kinds.
  virtual void OnSwipeScrollStarted() {}
  virtual void OnSwipeScrollEnded() {}
  // The area's lengths, when it measures them at start or they change. Default: thumb length in
  // proportion (visible / content of the bar length).
  virtual void OnAreaLengths(float visibleLength, float contentLength);

 protected:
  void PlaceThumb();
  float rawPercent_ = 0.f;
};

class ScrollableArea : public Behaviour {
  RT_COMPONENT(ScrollableArea, Behaviour, "Toolkit.ScrollableArea")

 public:
  ScrollableArea() = default;
  ScrollAxes scrollAxes = ScrollAxes::YAxis;
  Ref<Transform> contentContainer;
  UIItem* backgroundUIItem() const { return background_.get(); }
  // The item whose presses drag the area (its down and release events are followed while enabled).
  void SetBackgroundUIItem(UIItem* item);
  Ref<Scrollbar> scrollBar;
  bool allowSwipeScrollingBeyondEdge = true;
  // Share of the speed kept after one second of gliding.
  float swipeDecay = 0.05f;
  // Off: a release ends the swipe scroll at once, without gliding on (a paged area settles the content
  // with its own tween, which a glide would pull against).
  bool glideAfterRelease = true;

  float ContentLength() const { return contentLength_; }
  void SetContentLength(float length);
  float VisibleAreaLength() const { return visibleAreaLength_; }
  void SetVisibleAreaLength(float length);
  // 0..1. Setting it lets go of pressed items under the content, moves the content and the bar, and
  // tells OnScroll listeners (and the message target) when it changed.
  float Value() const { return Mathf::Clamp01(raw_); }
  void SetValue(float v);
  float rawValue() const { return raw_; }
  bool isSwipeScrollingInProgress() const { return swiping_; }

  UIEvent<ScrollableArea*> OnScroll;
  UIEvent<ScrollableArea*> OnSwipeScrollingStart, OnSwipeScrollingEnd;
  Ref<GameObject> sendMessageTarget;
  std::string SendMessageOnScrollMethodName;

  using ScrollbarFactory = std::function<Scrollbar*(ScrollableArea&)>;
  // Creates the scrollbar when the area starts without one and asks for one: this one when set (tests;
  // cleared by the reset), else the one installed once by the layer that owns the bar kind (kept by
  // the reset, like a type registration; safe to install during static initialisation).
  static ScrollbarFactory autoScrollbarFactory;
  static void InstallAutoScrollbarFactory(ScrollbarFactory factory);
  bool createAutoScrollbar = false;

  // The per-frame swipe step (called by the UI manager's input update); public for tests.
  void UpdateSwipe();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void BackgroundDown(UIItem* item);
  void BackgroundRelease(UIItem* item);
  float AxisPosition(Vector2 screen) const;
  float Range() const;
  void ApplyRaw(float raw, bool notify);
  void PlaceContent();
  void UnpressChildren();
  void EndSwipe();
  void LetGo();
  float contentLength_ = 1.f;
  float visibleAreaLength_ = 1.f;
  float raw_ = 0.f;
  bool tracking_ = false;
  bool swiping_ = false;
  bool gliding_ = false;
  float pressAxis_ = 0.f;
  float pressRaw_ = 0.f;
  float lastAxis_ = 0.f;
  float velocity_ = 0.f;  // value per second
  float lastTime_ = 0.f;
  Vector3 contentOrigin_;
  bool haveOrigin_ = false;
  int downSub_ = 0, releaseSub_ = 0, inputSub_ = 0;
  Ref<UIItem> background_;
  Ref<UIItem> subscribedTo_;
};

}  // namespace rt::tk
