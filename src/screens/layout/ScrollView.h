#pragma once
// A one-finger drag list that snaps to one item at a time. The content (`itemRoot`) follows the finger
// along the line from the current item to its neighbour, steps on when the drag passes the
// neighbour, and on release settles on the neighbour or bounces back. It reads the mouse button (or
// the first touch) itself every frame and hit-tests it with a ray against its own collider.
//
// Each of the begin, scroll and end events goes first as a named message (the scroll view's object as
// argument, a receiver required) to `targetObject` when that and the event's name are set, then to
// the matching callback.
#include <functional>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
}

class ScrollView : public rt::Behaviour {
  RT_COMPONENT(ScrollView, rt::Behaviour, "ScrollView")

 public:
  using Callback = std::function<void(ScrollView*)>;

  ScrollView() = default;

  // ---- Settings ----
  rt::Ref<rt::Camera> viewCamera;  // the main camera when empty
  bool haveExpendSlot = false;     // shifts every snap position by -2 in y
  rt::Ref<rt::GameObject> itemRoot;             // a direct child of the scroll view, scale 1
  std::vector<rt::Ref<rt::GameObject>> items;   // direct children of itemRoot, in order
  float margin = 0.f;
  float scrollSensitivity = 1.f;
  float bounceBackSpeed = 1.f;
  float bounceBackRate = 0.25f;
  rt::Vector2 defaultDirection{1, 0};
  rt::Ref<rt::GameObject> targetObject;
  std::string messageScrollBegin, messageScroll, messageScrollEnd;
  Callback onScrollBegin, onScroll, onScrollEnd;

  // ---- State ----
  int currentIndex = 0;
  int targetIndex = 0;
  rt::Vector3 initPosition, rootPosition, downPosition, currentPosition;
  bool marginLock = true;
  bool buttonDown = false;

  // Moves to item `index` (clamped to the last item): at once for time <= 0, else over `time` seconds.
  void SetScrollIndex(int index, float time);
  int GetScrollIndex() const { return currentIndex; }
  void ScrollEnd();

  void OnMouseButtonDown();
  void OnMouseButtonPress();
  void OnMouseButtonUp();

  void Awake() override;
  void Start() override { SetScrollIndex(currentIndex, 0.f); }
  void Update() override;

 private:
  int Count() const { return static_cast<int>(items.size()); }
  rt::GameObject* Item(int i) const;
  rt::Vector3 ItemLocal(int i) const;
  // The ray through the pointer hits this view's own collider first.
  bool PointerOnView() const;
  rt::Vector3 PointerWorld() const;
  void Send(const std::string& message, const Callback& callback);
};
