#pragma once
// Runtime modules (input, pointer events, tweens, drawing) hook into fixed points of the frame.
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

class FrameHooks {
 public:
  // Lower order runs first within a phase. Returns an id for Remove.
  static int Add(FramePhase phase, std::function<void()> hook, int order = 0);
  static void Remove(int id);
  static void Run(FramePhase phase);
};

}  // namespace rt
