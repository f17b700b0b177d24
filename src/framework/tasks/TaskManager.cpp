/*
 * Wraps delayed actions in small routines and passes them, like main-thread actions, to the shared
 * TaskRunner, which is looked up on every call.
 */
#include "framework/tasks/TaskManager.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Log.h"

namespace Pallomir {

namespace {
// The action is a by-value parameter, so the coroutine frame owns it across the yields. With
// yieldCount 2 the third step calls it; zero or less calls it in the first step.
rt::Routine NextFrameRoutine(std::function<void()> act, int yieldCount) {
  for (int counter = 0; counter < yieldCount; ++counter) co_yield nullptr;
  act();
}

rt::Routine SecondsAfterRoutine(std::function<void()> act, float sec) {
  co_yield rt::WaitForSeconds{sec};
  act();
}
}  // namespace

void TaskManager::DoNextFrame(std::function<void()> act, int yieldCount) {
  // Tested before a routine is made, so an empty action is reported at the call instead of
  // throwing in a later frame.
  if (!act) {
    rt::Log::Error("TaskManager.DoNextFrame : action is null");
    return;
  }
  StartRoutine(NextFrameRoutine(std::move(act), yieldCount));
}

void TaskManager::DoSecondsAfter(std::function<void()> act, float sec) {
  if (!act) {
    rt::Log::Error("TaskManager.DoSecondsAfter : action is null");
    return;
  }
  StartRoutine(SecondsAfterRoutine(std::move(act), sec));
}

rt::Coroutine TaskManager::StartRoutine(rt::Routine routine) {
  auto runner = TaskRunner::Instance();
  if (!runner) return {};
  return runner->Run(std::move(routine));
}

void TaskManager::ExecuteOnMainThread(std::function<void()> act) {
  auto runner = TaskRunner::Instance();
  if (!runner) {
    // Another thread found no runner; it never creates one.
    Diagnostics::Debugger::Assert(false);
    return;
  }
  runner->ExecuteOnMainThread(std::move(act));
}

}  // namespace Pallomir
