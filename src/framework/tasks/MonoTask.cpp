/*
 * Drives two independent lists: the actions emptied in Update and the managed routines advanced in
 * FixedUpdate, where pausing holds back only the latter.
 */
#include "framework/tasks/MonoTask.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/Tasks.h"

namespace Pallomir {

void MonoTask::StartRoutineManaged(rt::Routine task) {
  // SingleTask supplies the stack for nested routines; the enumerator holds its own shared pointer
  // to it.
  auto single = std::make_shared<Tasks::SingleTask>(std::move(task));
  enumerators_.push_back(single->GetEnumerator());
}

void MonoTask::Update() {
  // Unlike the keeper's queue, actions added during the drain run in the same drain.
  auto queue = executeOnMainThreadQueue_;
  while (auto action = queue->TryDequeue()) {
    if (!*action) {
      Diagnostics::Debugger::LogWarning("MonoTask.Update executeOnMainThreadQueue action is null");
      continue;
    }
    RunQueuedAction(*action, "MonoTask");
  }
}

void MonoTask::FixedUpdate() {
  if (paused_) return;
  // Erasing moves the next routine into slot i, so the index advances only when the current one
  // stays.
  for (size_t i = 0; i < enumerators_.size();) {
    if (enumerators_[i].MoveNext())
      ++i;
    else
      enumerators_.erase(enumerators_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace Pallomir
