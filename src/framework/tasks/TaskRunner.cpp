/*
 * Manages the shared runner and the MonoTask component that does its work. Instance() finds or
 * builds both, the run methods hand routines to the component, and Destroy() takes everything down
 * again. The mutex guards only the shared instance pointer; the component is reached from the main
 * thread, while other threads use the queue.
 */
#include "framework/tasks/TaskRunner.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"

namespace Pallomir {

std::mutex TaskRunner::instanceMutex_;
std::shared_ptr<TaskRunner> TaskRunner::instance_;

const bool TaskRunner::kReset = rt::RegisterReset(rt::Layer::Framework, "TaskRunner", [] {
  // Destroy() locks the same non-recursive mutex, so the pointer is copied under the lock and the
  // call made after its release. The copy also keeps the runner alive during the call.
  std::shared_ptr<TaskRunner> runner;
  {
    std::lock_guard lock(instanceMutex_);
    runner = instance_;
  }
  if (runner) runner->Destroy();
});

std::shared_ptr<TaskRunner> TaskRunner::Instance() {
  {
    std::lock_guard lock(instanceMutex_);
    if (instance_) return instance_;
  }
  // With creation limited to one thread, two callers cannot both pass the check above and build a
  // runner each.
  if (!rt::Application::IsMainThread()) return nullptr;
  rt::GameObject* go = rt::GameObject::Find("TaskRunner");
  if (!go) {
    go = rt::GameObject::Create("TaskRunner");
    if (rt::Application::isPlaying()) rt::DontDestroyOnLoad(go);
  }
  std::shared_ptr<TaskRunner> runner(new TaskRunner());

  MonoTask* task = go->AddComponent<MonoTask>();
  runner->runner_ = task;
  runner->queue_ = task->executeOnMainThreadQueue();
  // Published last, so another thread cannot obtain a runner whose queue is not yet set.
  std::lock_guard lock(instanceMutex_);
  instance_ = runner;
  return runner;
}

bool TaskRunner::Usable() const {
  MonoTask* r = runner_.get();
  return r && r->enabled();
}

rt::Coroutine TaskRunner::Run(rt::Routine task) {
  if (!Usable()) return {};
  MonoTask* r = runner_.get();
  r->gameObject()->SetActive(true);
  return r->StartCoroutine(std::move(task));
}

// Loops without giving up the thread: a routine waiting for something that only a later frame
// brings would never end here.
void TaskRunner::RunSync(rt::Routine task) {
  while (task.MoveNext()) {
  }
}

void TaskRunner::RunManaged(rt::Routine task) {
  if (!Usable()) return;
  MonoTask* r = runner_.get();
  r->gameObject()->SetActive(true);
  r->StartRoutineManaged(std::move(task));
}

void TaskRunner::PauseManaged() {
  if (MonoTask* r = runner_.get()) r->SetPaused(true);
}

void TaskRunner::ResumeManaged() {
  if (MonoTask* r = runner_.get()) r->SetPaused(false);
}

void TaskRunner::Stop() {
  if (MonoTask* r = runner_.get()) r->StopAllCoroutines();
}

void TaskRunner::Destroy() {
  Stop();
  if (MonoTask* r = runner_.get()) {
    if (rt::Application::isPlaying()) {
      // Gone at the frame's end; renamed now, so a runner made before then gets an object of its own
      // instead of one that is about to die.
      r->gameObject()->SetName("TaskRunner (destroyed)");
      rt::Destroy(r->gameObject());
    } else {
      rt::DestroyImmediate(r->gameObject());
    }
  }
  runner_ = nullptr;
  if (queue_) queue_->Close();  // a holder's late action is refused (and asserted), not lost unseen
  std::shared_ptr<TaskRunner> forgotten;  // released outside the lock
  std::lock_guard lock(instanceMutex_);
  // Clears the pointer only if it still names this runner; destroying an old one again leaves its
  // successor in place.
  if (instance_.get() == this) forgotten = std::move(instance_);
}

void TaskRunner::ExecuteOnMainThread(std::function<void()> act) {
  // The order matters: off the main thread the test stops at the thread check, so runner_, which
  // Destroy() changes without a lock, is read on the main thread only.
  bool open = queue_ && queue_->IsOpen() && (!rt::Application::IsMainThread() || runner_.get());
  Diagnostics::Debugger::Assert(open);
  if (!open) return;
  queue_->Enqueue(std::move(act));
}

}  // namespace Pallomir
