#include "framework/tasks/TaskRunner.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"

namespace Pallomir {

TaskRunner* TaskRunner::Instance() {
  if (TaskRunner* r = instance_.load(std::memory_order_acquire)) return r;
  if (!rt::Application::IsMainThread()) return nullptr;
  rt::GameObject* go = rt::GameObject::Find("TaskRunner");
  if (!go) {
    go = rt::GameObject::Create("TaskRunner");
    if (rt::Application::isPlaying()) rt::DontDestroyOnLoad(go);
  }
  auto* runner = new TaskRunner();
  MonoTask* task = go->AddComponent<MonoTask>();
  runner->runner_ = task;
  runner->queue_ = task->executeOnMainThreadQueue();
  instance_.store(runner, std::memory_order_release);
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
    if (rt::Application::isPlaying())
      rt::Destroy(r->gameObject());
    else
      rt::DestroyImmediate(r->gameObject());
  }
  TaskRunner* self = this;
  instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  delete this;  // nothing of the runner is touched after this
}

void TaskRunner::ExecuteOnMainThread(std::function<void()> act) {
  bool open = queue_ && queue_->IsOpen() && (!rt::Application::IsMainThread() || runner_.get());
  Diagnostics::Debugger::Assert(open);
  if (!open) return;
  queue_->Enqueue(std::move(act));
}

}  // namespace Pallomir
