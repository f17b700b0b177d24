#pragma once
// Runs routines for code that owns no component, on the object "TaskRunner", which survives scene
// changes. Created on the main thread by its first use.
//
// Ownership: the runner is shared. Instance() hands out a shared pointer, so a thread that holds one
// keeps the runner alive while the main thread destroys it; a destroyed runner runs nothing and
// accepts nothing, and the next Instance() makes a new one.
#include <functional>
#include <memory>
#include <mutex>

#include "framework/tasks/ActionQueue.h"
#include "framework/tasks/MonoTask.h"
#include "framework/tasks/Tasks.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"

namespace Pallomir {

class TaskRunner {
 public:
  // The runner, created on first access from the main thread; from another thread only an existing
  // runner is returned (null when there is none).
  static std::shared_ptr<TaskRunner> Instance();

  // Starts the routine on the runner's component; an empty handle when the component is missing or
  // disabled.
  rt::Coroutine Run(rt::Routine task);
  rt::Coroutine Run(const std::shared_ptr<Tasks::IEnumerable>& task) { return task ? Run(task->GetEnumerator()) : rt::Coroutine(); }
  // Runs the routine to its end at once, on the calling thread, ignoring what it yields.
  void RunSync(rt::Routine task);
  void RunSync(const std::shared_ptr<Tasks::IEnumerable>& task) {
    if (task) RunSync(task->GetEnumerator());
  }
  // Steps the routine once per fixed time step, nested routines included.
  void RunManaged(rt::Routine task);
  void RunManaged(const std::shared_ptr<Tasks::IEnumerable>& task) {
    if (task) RunManaged(task->GetEnumerator());
  }
  void PauseManaged();
  void ResumeManaged();
  // Stops the engine routines running on the runner (managed routines go on).
  void Stop();
  // Stops, destroys the runner's object and forgets the runner (holders keep an inert one); the next
  // Instance() makes a new one. rt::ResetAll does this too.
  void Destroy();
  void ExecuteOnMainThread(std::function<void()> act);

  MonoTask* runner() const { return runner_.get(); }

 private:
  TaskRunner() = default;
  bool Usable() const;

  rt::Ref<MonoTask> runner_;
  std::shared_ptr<ActionQueue> queue_;
  static std::mutex instanceMutex_;
  static std::shared_ptr<TaskRunner> instance_;
  static const bool kReset;
};

}  // namespace Pallomir
