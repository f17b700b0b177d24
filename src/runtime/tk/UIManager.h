#pragma once
// The UI manager: once a frame (FramePhase::PointerEvents, after the collider pointer events) it runs
// its input-update event, then follows the primary pointer (mouse button 0 or the first touch): a press
// goes to the UI item whose collider is hit first, drags tell the pressed item what is under the
// pointer, the release releases it. Without a press, the mouse hovering over items is reported.
//
// The hit test goes camera by camera, front (highest depth) first, over the cameras marked with a
// UICamera (the main camera when none is): the first camera whose ray hits any collider decides, and
// the nearest collider wins. When that collider's object has no UI item (a screen's curtain), the touch
// is swallowed. A camera whose viewport covers part of the screen takes only the touches inside it.
//
// Touch tolerances are physical lengths, converted to world units through the main camera when the
// manager is created: the button expand threshold (9 mm: how far a finger may drift off a hover item)
// and the scroll begin threshold (1 mm: how far a scroll area must be dragged before it scrolls). A
// button threshold that comes out 0 or less (no main camera, no DPI) logs an error and both are 0.
#include <functional>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tk/UIItem.h"

namespace rt {
class Camera;
}

namespace rt::tk {

// The UI's frame time: real seconds, unaffected by the game's time scale (capped at a tenth of a
// second so a stall does not jump animations).
struct UITime {
  static float deltaTime();
};

// Marks an engine camera as one the UI manager casts through, with the layers it may hit.
class UICamera : public Behaviour {
  RT_COMPONENT(UICamera, Behaviour, "Toolkit.UICamera")

 public:
  UICamera() = default;
  int raycastLayerMask = -1;
  rt::Camera* hostCamera() const;
  void OnEnable() override;
  void OnDisable() override;
};

class UIManager : public Behaviour {
  RT_COMPONENT(UIManager, Behaviour, "Toolkit.UIManager")

 public:
  UIManager() = default;
  static constexpr float kButtonExpandMillimeters = 9.f;
  static constexpr float kScrollBeginMillimeters = 1.f;

  // The manager of the run: the existing one, or a new object "UIManager" that survives scene loads.
  static UIManager* Instance();
  // The existing one, or null.
  static UIManager* Existing();

  float buttonExpandThreshold() const { return buttonExpandThreshold_; }
  float scrollBeginThreshold() const { return scrollBeginThreshold_; }
  float millimetersPerPixel() const { return millimetersPerPixel_; }
  // Converts the tolerances again (after the main camera or the screen changed).
  void RecalculateTolerances();
  // World length of some millimetres through a camera (its toolkit extents or orthographic size); 0
  // without a camera or screen density.
  static float MillimetersToWorld(const rt::Camera* camera, float millimeters);

  // Run at the start of every frame's input step; one entry per subscription, duplicates included.
  UIEvent<> OnInputUpdate;
  bool areHoverEventsTracked = true;

  // The item under a screen point, or null (nothing hit, or a collider without item in front). The
  // camera that decided is returned through `camera` when asked.
  UIItem* RaycastForUIItem(Vector2 screenPosition, rt::Camera** camera = nullptr) const;
  UIItem* pressedUIItem() const { return pressed_.get(); }
  // The camera through which the current press was found, and the pointer now.
  rt::Camera* pressCamera() const { return pressCamera_.get(); }
  Vector2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }

  // Once-a-run reports ("firstTouchTime", "firstPressingUIItemTime" with seconds since start); the
  // services layer connects its event tracker here.
  static std::function<void(const std::string& event, float seconds)> trackerEvent;

  // One frame's step; run by the frame hook, public for benchmarks.
  void Process();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Report(bool& once, const char* event);
  void DropPressed();
  float buttonExpandThreshold_ = 0.f;
  float scrollBeginThreshold_ = 0.f;
  float millimetersPerPixel_ = 0.f;
  Ref<UIItem> pressed_;
  // The items above the pressed one when it was pressed, nearest first: if it goes away mid-press
  // (returned to a pool while a list scrolls), they are released instead of staying pressed.
  std::vector<Ref<UIItem>> pressedChain_;
  Ref<UIItem> hover_;
  Ref<rt::Camera> pressCamera_;
  Vector2 pointer_;
  Vector2 lastHoverCheck_{-1, -1};
  bool held_ = false;
  int hook_ = 0;
  mutable std::vector<rt::Camera*> scratchCameras_;
  mutable std::vector<int> scratchMasks_;
  mutable std::vector<size_t> scratchOrder_;
};

}  // namespace rt::tk
