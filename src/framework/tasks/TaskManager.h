#pragma once
// Delayed, next-frame and main-thread actions, and routines for code that owns no component, all run
// by the task runner.
#include <functional>

#include "runtime/Routine.h"

namespace Pallomir {

class TaskManager {
 public:
  // Calls `act` after `yieldCount` frames; with 0 before this returns.
  static void DoNextFrame(std::function<void()> act, int yieldCount);
  // Calls `act` after `sec` seconds of scaled game time.
  static void DoSecondsAfter(std::function<void()> act, float sec);
  // An empty handle when the runner cannot run routines.
  static rt::Coroutine StartRoutine(rt::Routine routine);
  // From any thread: runs `act` on the main thread in this or the next frame's drain.
  static void ExecuteOnMainThread(std::function<void()> act);
};

}  // namespace Pallomir
