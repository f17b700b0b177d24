#pragma once
// Runtime modules (input, pointer events, tweens, drawing) hook into fixed points of the frame. The
// modules install their hooks once, on first use, and keep them for the run: no reset clears them.
#include <functional>

namespace rt {

enum class FramePhase {
  Input,          // first: poll input
  PointerEvents,  // after the fixed steps
  Tweens,         // after routines and invokes
  Render,         // after LateUpdate: cameras by depth
  GUI,            // after Render: the immediate-mode GUI pass (after OnGUI)
  EndOfFrame,     // after end-of-frame routines, before deferred destroys
};

// The order of every runtime hook within its phase, in one place so a new hook can see where it falls.
// Lower runs first.
namespace FrameOrder {
// FramePhase::Input
inline constexpr int PollInput = -100;     // the queued input events become this frame's state
inline constexpr int ServiceCalls = 900;   // calls the outside-service clients posted to the main thread
inline constexpr int DesktopAds = 950;     // the desktop ad overlay, after the service calls that open it
inline constexpr int AudioVoices = 1000;   // playing clips advance, after everything that may start one
// FramePhase::PointerEvents
inline constexpr int ColliderPointer = 0;  // pointer events on colliders
inline constexpr int ToolkitUI = 10;       // the sprite toolkit's UI manager, after the collider events
// FramePhase::Tweens
inline constexpr int Tweens = 0;
// FramePhase::Render
inline constexpr int CanvasLayout = -1000;    // canvases lay out before any camera draws
inline constexpr int Cameras = 0;             // cameras by depth
inline constexpr int OverlayCanvases = 1000;  // screen-space overlay canvases on top of every camera
// FramePhase::GUI
inline constexpr int EndGUI = 1000;  // presents the frame after the GUI pass
}  // namespace FrameOrder

class FrameHooks {
 public:
  // Lower order runs first within a phase (see FrameOrder). Returns an id for Remove.
  static int Add(FramePhase phase, std::function<void()> hook, int order = 0);
  static void Remove(int id);
  static void Run(FramePhase phase);
};

}  // namespace rt
