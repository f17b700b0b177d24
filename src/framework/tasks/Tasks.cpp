/*
 * Steps routines by hand so that serial, parallel and single tasks can nest. Each GetEnumerator
 * returns a coroutine that moves the registered routines into RoutineStack objects, advances them
 * through Step and yields between steps. When the stacks are used up it raises onComplete.
 * Registered routines are therefore consumed by one run.
 */
#include "framework/tasks/Tasks.h"

#include <algorithm>

#include "runtime/AsyncOperation.h"
#include "runtime/Log.h"

namespace Tasks {

// ---- Event ----------------------------------------------------------------------------------------

int Event::Add(std::function<void()> handler) {
  // Ids start at 1, so 0 can tell the caller that nothing was added.
  if (!handler) return 0;
  handlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void Event::Remove(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Event::Invoke() const {
  // The round follows the copy: a handler removed during it still runs this time, and one added
  // waits for the next Invoke.
  auto copy = handlers_;  // a handler may add or remove handlers
  for (auto& [id, h] : copy) h();
}

// ---- Stepping a stack -------------------------------------------------------------------------------

namespace {
// The request adapter: continues until the operation is done.
rt::Routine WaitForRequest([[maybe_unused]] std::shared_ptr<rt::AsyncOperation> keep, rt::AsyncOperation* op) {
  while (!op->isDone()) co_yield nullptr;
}
}  // namespace

// One call advances one routine by one step. A nested routine is only pushed here; its first step
// comes with the next call, and its parent resumes after it has been popped.
void RoutineStack::Step(bool followRequests) {
  rt::Routine& top = routines_.back();
  if (!top.MoveNext()) {
    routines_.pop_back();
    return;
  }
  const rt::YieldInstruction& cur = top.Current();
  if (cur.kind == rt::YieldInstruction::Kind::Nested) {
    rt::Routine inner = top.TakeNested();
    if (inner.valid()) routines_.push_back(std::move(inner));
  } else if (cur.kind == rt::YieldInstruction::Kind::Async && followRequests && cur.async) {
    // Both values are taken out before the push, which may reallocate the vector and leave top and
    // cur dangling. The shared pointer, where one can be had, keeps the operation alive while it
    // is polled.
    std::shared_ptr<rt::AsyncOperation> keep = cur.asyncOwned ? cur.asyncOwned : cur.async->weak_from_this().lock();
    rt::AsyncOperation* op = cur.async;
    routines_.push_back(WaitForRequest(std::move(keep), op));
  }
  // Anything else (an engine wait) is ignored: the routine continues at its next step.
}

// ---- Tasks ------------------------------------------------------------------------------------------

void Tasks::Add(std::shared_ptr<ITask> task) {
  if (!task) {
    rt::Log::Error("Tasks.Add : task is null");
    return;
  }
  // The explicit base pointer type selects the IEnumerable overload, which also does the
  // registering.
  Add(std::shared_ptr<IEnumerable>(std::make_shared<EnumerableTask>(std::move(task))));
}

void Tasks::Add(std::shared_ptr<IEnumerable> enumerable) {
  if (!enumerable) {
    rt::Log::Error("Tasks.Add : enumerable is null");
    return;
  }
  // An empty list is only reported; it is still registered below.
  if (auto* list = dynamic_cast<Tasks*>(enumerable.get()); list && list->registeredTasks() == 0)
    rt::Log::Error("Avoid to Register zero size tasks");
  registeredEnumerators.push_back(enumerable->GetEnumerator());
}

void Tasks::Add(rt::Routine enumerator) {
  if (!enumerator.valid()) {
    rt::Log::Error("Tasks.Add : enumerator is null");
    return;
  }
  registeredEnumerators.push_back(std::move(enumerator));
}

// ---- SerialTasks --------------------------------------------------------------------------------

rt::Routine SerialTasks::GetEnumerator() {
  // The static coroutine takes the shared pointer by value, so its frame keeps the list alive even
  // if the caller drops it.
  return Run(std::static_pointer_cast<SerialTasks>(shared_from_this()));
}

rt::Routine SerialTasks::Run(std::shared_ptr<SerialTasks> self) {
  self->isRunning_ = true;
  rt::Log::Info("Serialized Tasks Started, number of tasks: " + std::to_string(self->registeredEnumerators.size()));
  while (!self->registeredEnumerators.empty()) {
    // The moved-from front entry stays in the deque until its routine ends, so registeredTasks()
    // still counts the running one. Routines added meanwhile join the end and run in this same
    // pass.
    RoutineStack stack(std::move(self->registeredEnumerators.front()));
    for (;;) {
      stack.Step(true);
      if (stack.empty()) break;  // the next routine's first step runs in this same call
      co_yield nullptr;
    }
    self->registeredEnumerators.pop_front();
  }
  self->isRunning_ = false;
  rt::Log::Info("All Serialized Tasks Ended");
  self->onComplete.Invoke();
}

// ---- ParallelTasks ------------------------------------------------------------------------------

rt::Routine ParallelTasks::GetEnumerator() {
  return Run(std::static_pointer_cast<ParallelTasks>(shared_from_this()));
}

rt::Routine ParallelTasks::Run(std::shared_ptr<ParallelTasks> self) {
  self->isRunning_ = true;
  auto& stacks = self->listOfStacks;
  stacks.clear();
  // Routines registered after this point are not part of this run.
  for (auto& r : self->registeredEnumerators) stacks.emplace_back(std::move(r));
  self->registeredEnumerators.clear();
  rt::Log::Info("Parallel Tasks Started, number of tasks: " + std::to_string(stacks.size()));
  size_t next = 0;
  while (!stacks.empty()) {
    // Take A, which ends at its first step, and B. Call 1 steps A, call 2 steps B, call 3 wraps to
    // 0, erases A and steps B. The erase does not yield, so it costs no frame.
    if (next >= stacks.size()) next = 0;
    if (stacks[next].empty()) {
      stacks.erase(stacks.begin() + static_cast<std::ptrdiff_t>(next));  // the next one moves up, same call
      continue;
    }
    // Operations a parallel routine yields are not waited for; it continues at its next turn.
    stacks[next].Step(false);
    ++next;
    co_yield nullptr;
  }
  self->isRunning_ = false;
  rt::Log::Info("All Parallel Tasks Ended");
  self->onComplete.Invoke();
}

// ---- SingleTask ---------------------------------------------------------------------------------

rt::Routine SingleTask::GetEnumerator() { return Run(shared_from_this()); }

rt::Routine SingleTask::Run(std::shared_ptr<SingleTask> self) {
  if (!self->enumerator_.valid()) {
    self->onComplete.Invoke();
    co_return;
  }
  RoutineStack stack(std::move(self->enumerator_));
  while (!stack.empty()) {
    stack.Step(true);
    // Yields even after the step that empties the stack, so onComplete comes one step later: for a
    // routine with a single yield, in the third step.
    co_yield nullptr;
  }
  // Leaves no valid routine, so running the task again goes straight to onComplete.
  self->enumerator_ = rt::Routine{};
  self->onComplete.Invoke();
}

// ---- EnumerableTask and FuncTask ------------------------------------------------------------

rt::Routine EnumerableTask::GetEnumerator() { return Run(task); }

rt::Routine EnumerableTask::Run(std::shared_ptr<ITask> task) {
  if (!task) co_return;
  // Executed in the first step; a task already done by then ends the routine without a yield.
  task->Execute();
  while (!task->isDone()) co_yield nullptr;
}

void FuncTask::Execute() {
  if (func) func();
  // Set before the handlers run, so they see the task as done. An empty func completes as well.
  isDone_ = true;
  if (!onComplete.empty()) onComplete.Invoke();
}

}  // namespace Tasks
