#pragma once
// The component of the task runner's object: it runs the runner's routines, its managed routines (one
// step per fixed time step) and its main-thread queue, drained every frame until it is empty.
#include <functional>
#include <memory>
#include <vector>

#include "framework/tasks/ActionQueue.h"
#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace Pallomir {

class MonoTask : public rt::Behaviour {
  RT_COMPONENT(MonoTask, rt::Behaviour, "MonoTask")

 public:
  void StartRoutineManaged(rt::Routine task);
  void ExecuteOnMainThread(std::function<void()> action) { executeOnMainThreadQueue_->Enqueue(std::move(action)); }
  bool paused() const { return paused_; }
  void SetPaused(bool value) { paused_ = value; }

  // Shared with the runner, so other threads can enqueue without touching the component.
  const std::shared_ptr<ActionQueue>& executeOnMainThreadQueue() const { return executeOnMainThreadQueue_; }
  size_t managedCount() const { return enumerators_.size(); }

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override { executeOnMainThreadQueue_->Close(); }

 private:
  std::vector<rt::Routine> enumerators_;
  std::shared_ptr<ActionQueue> executeOnMainThreadQueue_ = std::make_shared<ActionQueue>();
  bool paused_ = false;
};

}  // namespace Pallomir
