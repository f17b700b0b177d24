#pragma once
// What the event system tells handlers: the pointer's screen positions (pixels from the bottom-left),
// what it is over, what it pressed and drags, and which button.
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
}

namespace rt::ui {

class EventSystem;
class Graphic;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem = nullptr;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  GameObject* selectedObject() const;

 private:
  bool used_ = false;
};

struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;
  const Camera* camera = nullptr;  // null for screen space overlay
  Vector3 worldPosition;
  Vector2 screenPosition;
  float distance = 0.f;
  int sortingOrder = 0;
  int depth = 0;
  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  int pointerId = -1;  // -1 left mouse, -2 right, -3 middle
  Vector2 position;
  Vector2 delta;  // since the pointer's previous event
  Vector2 pressPosition;
  Vector2 scrollDelta;
  InputButton button = InputButton::Left;
  float clickTime = 0.f;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;    // what it is over (the hit object or the enter handler above it)
  Ref<GameObject> pointerPress;    // what took the press
  Ref<GameObject> lastPress;
  Ref<GameObject> rawPointerPress; // the object the press hit, handler or not
  Ref<GameObject> pointerDrag;     // what takes the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  const Camera* enterEventCamera() const { return pointerCurrentRaycast.camera; }
  const Camera* pressEventCamera() const { return pointerPressRaycast.camera; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.f; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
  // Where the move was reported, for moves sent at a screen point (test automation).
  Vector2 position;
};

}  // namespace rt::ui
