#pragma once
// Pointer events on colliders, for views that react to touches (pieces, panels, board objects).
//
// Each frame (FramePhase::PointerEvents, after the fixed steps and before Update) the runtime casts the
// main camera's ray through the primary pointer (mouse button 0, which the first touch drives) and
// tells the components of the object whose collider is nearest:
//   OnPointerPressed   the pointer went down on it;
//   OnPointerEntered   the pointer, still down, moved onto it from elsewhere (not at the press itself);
//   OnPointerExited    the pointer, still down, moved off it;
//   OnPointerReleased  the pointer went up after it was pressed on this object, wherever it is now;
//   OnPointerTapped    the pointer went up over the same object it was pressed on (after Released).
// One pointer at a time, in this order: pressed, then enters and exits, then released, then tapped.
// A frame carries at most one of press, move and release (see Input), so every event of a frame comes
// from one pointer position. The nearest collider takes the event even when nobody on its object
// listens, so a collider in front (a curtain) swallows the touch. No exit is sent at release.
//
// Receivers: every enabled behaviour on the collider's object that also implements IPointerHandler.
// A destroyed or deactivated object gets nothing; its pending release is dropped.
#include "runtime/Math.h"

namespace rt {

class GameObject;
class Camera;

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerPressed() {}
  virtual void OnPointerEntered() {}
  virtual void OnPointerExited() {}
  virtual void OnPointerReleased() {}
  virtual void OnPointerTapped() {}
};

class PointerEvents {
 public:
  // The object the pointer was pressed on (until it goes up), and the one it is over while down.
  static GameObject* pressedObject();
  static GameObject* hoveredObject();
  static bool pointerDown();
  // The camera whose ray is cast; Camera::main() unless set (null goes back to the main camera).
  static void SetCamera(Camera* camera);
  // The camera set with SetCamera (null when none is, or it is gone): what an overlay that takes the
  // touches over for a while puts back afterwards.
  static Camera* camera();
  // Turns the whole mechanism off and on (a paused or locked game); a gesture under way ends silently.
  static void SetEnabled(bool enabled);
  static bool enabled();
  // One frame's step, run by the frame hook; public for benchmarks.
  static void Process();
};

}  // namespace rt
