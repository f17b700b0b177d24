#include "runtime/Routine.h"

#include <algorithm>
#include <typeinfo>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::RoutineTask;
using detail::W;
using State = RoutineTask::State;
using Kind = YieldInstruction::Kind;

// ---- Routine as an enumerator ------------------------------------------------------------------

bool Routine::MoveNext() {
  if (!h_ || h_.done()) return false;
  h_.resume();
  if (auto ex = std::exchange(h_.promise().exception, nullptr)) std::rethrow_exception(ex);
  return !h_.done();
}

const YieldInstruction& Routine::Current() const {
  static const YieldInstruction none;
  return h_ ? h_.promise().current : none;
}

Routine Routine::TakeNested() {
  if (!h_) return {};
  return Routine(std::exchange(h_.promise().nested, nullptr));
}

bool Coroutine::IsRunning() const {
  auto t = task_.lock();
  return t && t->state != State::Finished;
}

// ---- The scheduler -------------------------------------------------------------------------------

struct RoutineScheduler {
  static void Resume(const std::shared_ptr<RoutineTask>& task);
  static void Arm(const std::shared_ptr<RoutineTask>& task);
  static void Complete(const std::shared_ptr<RoutineTask>& task);
  static void Finish(const std::shared_ptr<RoutineTask>& task);
  static void Stop(const std::shared_ptr<RoutineTask>& task);
  static void Fail(const std::shared_ptr<RoutineTask>& task, const std::string& what);
  static bool Ready(const RoutineTask& task, Kind group);
};

namespace {
// Every path that ends a task goes through here, so the owner's count of running routines stays exact.
void MarkFinished(RoutineTask& task) {
  if (task.state == State::Finished) return;
  task.state = State::Finished;
  if (task.ownerRaw && task.owner) {
    int& n = detail::World::RoutineCount(*task.ownerRaw);
    if (n > 0) --n;
  }
}

std::string OwnerText(const RoutineTask& task) {
  if (Behaviour* b = task.owner.get()) return "'" + b->name() + "' (" + b->GetTypeName() + ")";
  return "a destroyed object";
}
}  // namespace

void RoutineScheduler::Fail(const std::shared_ptr<RoutineTask>& task, const std::string& what) {
  Log::Exception(what + "\nin a routine of " + OwnerText(*task));
  // The whole started routine ends: this step and every routine waiting on it.
  std::shared_ptr<RoutineTask> top = task;
  while (auto p = top->parent.lock()) {
    if (p->state == State::Finished) break;
    top = p;
  }
  MarkFinished(*task);
  task->routine = Routine{};
  Stop(top);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
  if (task->state == State::Finished) return;
  task->state = State::Running;
  task->resumeNextFrame = false;
  bool alive = false;
  try {
    alive = task->routine.MoveNext();
  } catch (const std::exception& e) {
    Fail(task, std::string(typeid(e).name()) + ": " + e.what());
    return;
  } catch (...) {
    Fail(task, "unknown exception");
    return;
  }
  if (task->stopRequested) {
    Finish(task);
    return;
  }
  if (!alive) {
    Complete(task);
    return;
  }
  Arm(task);
}

void RoutineScheduler::Arm(const std::shared_ptr<RoutineTask>& task) {
  auto& w = W();
  task->state = State::Waiting;
  task->yieldFrame = w.frameCount;
  task->yieldFixedStep = w.fixedStepCount;
  const YieldInstruction& cur = task->routine.Current();
  switch (cur.kind) {
    case Kind::Seconds:
      task->resumeAt = w.time + std::max(0.f, cur.seconds);
      break;
    case Kind::Realtime:
      task->resumeAt = w.realtime + std::max(0.f, cur.seconds);
      break;
    case Kind::Nested: {
      auto child = std::make_shared<RoutineTask>();
      child->owner = task->owner;
      child->ownerRaw = task->ownerRaw;
      child->routine = task->routine.TakeNested();
      child->parent = task;
      if (task->ownerRaw) ++detail::World::RoutineCount(*task->ownerRaw);
      task->child = child;
      task->state = State::WaitingChild;
      w.tasks.push_back(child);
      child->inFirstStep = true;
      Resume(child);
      child->inFirstStep = false;
      if (child->state == State::Finished && task->state == State::WaitingChild) {
        // Ended without waiting: the parent goes on next frame, never in the same step.
        task->child = nullptr;
        task->state = State::Waiting;
        task->resumeNextFrame = true;
      }
      break;
    }
    default:
      break;
  }
}

void RoutineScheduler::Complete(const std::shared_ptr<RoutineTask>& task) {
  MarkFinished(*task);
  task->routine = Routine{};
  auto parent = task->parent.lock();
  if (!parent || parent->state != State::WaitingChild || parent->child != task) return;
  parent->child = nullptr;
  if (task->inFirstStep) return;  // Arm handles the parent
  if (!parent->owner) {
    Finish(parent);
    return;
  }
  Resume(parent);  // the parent resumes in the frame the nested routine ends
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
  if (task->state == State::Finished) return;
  MarkFinished(*task);
  if (auto child = std::exchange(task->child, nullptr)) Stop(child);
  task->routine = Routine{};  // frees the coroutine frame and its locals
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
  if (task->state == State::Finished) return;
  if (task->state == State::Running) {
    task->stopRequested = true;  // ends when its step returns
    if (auto child = std::exchange(task->child, nullptr)) Stop(child);
    return;
  }
  Finish(task);
}

bool RoutineScheduler::Ready(const RoutineTask& task, Kind group) {
  auto& w = W();
  if (task.state != State::Waiting) return false;
  const YieldInstruction& cur = task.routine.Current();
  if (group == Kind::EndOfFrame) return cur.kind == Kind::EndOfFrame && !task.resumeNextFrame;
  if (group == Kind::FixedUpdate)
    return cur.kind == Kind::FixedUpdate && !task.resumeNextFrame && task.yieldFixedStep < w.fixedStepCount;
  if (task.yieldFrame >= w.frameCount) return false;
  if (task.resumeNextFrame) return true;
  switch (cur.kind) {
    case Kind::None:
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      return w.time + 1e-9 >= task.resumeAt;
    case Kind::Realtime:
      return w.realtime + 1e-9 >= task.resumeAt;
    case Kind::Until:
      return !cur.predicate || cur.predicate();
    case Kind::While:
      return !cur.predicate || !cur.predicate();
    case Kind::Async:
      return !cur.async || cur.async->isDone();
    case Kind::Started:
      return !cur.started.IsRunning();
    default:
      return false;
  }
}

namespace detail {

void StopRoutinesOf(Behaviour& b) {
  if (World::RoutineCount(b) <= 0) return;
  auto& w = W();
  for (size_t i = 0; i < w.tasks.size(); ++i) {
    auto task = w.tasks[i];
    if (task->ownerRaw == &b && task->state != State::Finished && task->parent.expired()) RoutineScheduler::Stop(task);
  }
  for (size_t i = 0; i < w.tasks.size(); ++i) {
    auto task = w.tasks[i];
    if (task->ownerRaw == &b && task->state != State::Finished) RoutineScheduler::Stop(task);
  }
}

void RunRoutines(Kind group) {
  auto& w = W();
  size_t n = w.tasks.size();
  for (size_t i = 0; i < n; ++i) {
    auto task = w.tasks[i];
    if (task->state != State::Waiting) continue;
    if (!task->owner) {
      RoutineScheduler::Finish(task);  // owner gone: end quietly
      continue;
    }
    bool ready = false;
    try {
      ready = RoutineScheduler::Ready(*task, group);
    } catch (const std::exception& e) {
      RoutineScheduler::Fail(task, std::string(typeid(e).name()) + ": " + e.what());
      continue;
    }
    if (ready) RoutineScheduler::Resume(task);
  }
  if (group != Kind::FixedUpdate)
    std::erase_if(w.tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->state == State::Finished; });
}

void ClearRoutines() {
  auto& w = W();
  auto tasks = std::move(w.tasks);
  w.tasks.clear();
  for (auto& t : tasks) {
    t->state = State::Finished;
    t->child = nullptr;
    t->routine = Routine{};
  }
}

}  // namespace detail

// ---- Behaviour's routine API -------------------------------------------------------------------

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!routine.valid()) {
    Log::Error("StartCoroutine : the routine is empty");
    return {};
  }
  if (IsDestroyed() || !gameObject() || !detail::IsLive(*gameObject())) {
    Log::Error("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
    return {};
  }
  auto task = std::make_shared<RoutineTask>();
  task->owner = Ref<Behaviour>(this);
  task->ownerRaw = this;
  task->routine = std::move(routine);
  ++detail::World::RoutineCount(*this);
  W().tasks.push_back(task);
  RoutineScheduler::Resume(task);
  return Coroutine(task);
}

void Behaviour::StopCoroutine(const Coroutine& handle) {
  if (auto task = handle.task_.lock()) RoutineScheduler::Stop(task);
}

void Behaviour::StopAllCoroutines() { detail::StopRoutinesOf(*this); }

}  // namespace rt
