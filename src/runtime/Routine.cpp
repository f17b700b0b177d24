#include "runtime/Routine.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/detail/Routines.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::W;
using Kind = YieldInstruction::Kind;
using Handle = Routine::Handle;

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

// ---- The scheduler's state -----------------------------------------------------------------------

namespace {

// A routine waiting in one of the lists, carrying what the frame needs to resume it without
// reading its task: when it only waits for the next frame again, the task is never touched.
struct Wait {
  std::uint64_t seq;               // start order
  Handle handle;                   // the coroutine
  const detail::Life* owner;       // its behaviour's life
  std::uint32_t slot, generation;  // stale once the routine in that slot ended
};

// A timed wait, in a heap by wake time; one made in the frame it comes due in waits a frame more.
struct Timed {
  double at;
  std::int64_t frame;
  Wait wait;
};

// A routine waiting on another one's handle.
struct Waiter {
  std::uint32_t slot, generation;
  std::int64_t frame;
};

// One started routine (or a nested one). The objects are kept and reused slot by slot.
struct Task {
  enum class State : std::uint8_t { Free, Waiting, WaitingChild, WaitingHandle, Running, Finished };
  Routine routine;
  Ref<Behaviour> owner;
  Behaviour* ownerRaw = nullptr;
  Task* parent = nullptr;  // a nested routine's parent, waiting for it to end
  Task* child = nullptr;   // the nested routine this one waits for
  std::vector<Waiter> waiters;
  std::uint64_t seq = 0;
  std::uint32_t slot = 0;
  State state = State::Free;
  bool stopRequested = false;  // stopped during its own step: ends when the step returns
  bool inFirstStep = false;
};
using State = Task::State;

constexpr std::uint32_t kNoSlot = ~0u;

// The waits of one kind: those due at its next phase, and those made in the current frame (or
// fixed step) before its phase, due at the one after. Each knows whether it is in start order, as
// it is unless a routine resumed out of turn (a nested routine's parent, a handle's waiter).
struct WaitList {
  std::vector<Wait> due, after;
  bool dueSorted = true, afterSorted = true;
  void Push(const Wait& w, bool beforePhase) {
    auto& list = beforePhase ? after : due;
    bool& sorted = beforePhase ? afterSorted : dueSorted;
    if (!list.empty() && list.back().seq > w.seq) sorted = false;
    list.push_back(w);
  }
  // Hands the due waits to `out`; those made before this phase become due at the next one.
  bool Take(std::vector<Wait>& out) {
    out.clear();
    out.swap(due);
    due.swap(after);
    const bool sorted = dueSorted;
    dueSorted = std::exchange(afterSorted, true);
    return sorted;
  }
  void Clear() {
    due.clear();
    after.clear();
    dueSorted = afterSorted = true;
  }
};

struct Scheduler {
  std::vector<std::unique_ptr<Task>> tasks;  // by slot
  std::vector<std::uint32_t> generations;    // by slot: moves on when the slot's routine ends
  std::vector<std::uint32_t> freeSlots;
  std::vector<Task*> ended;  // reused once no routine step and no phase is running
  std::uint64_t nextSeq = 1;
  int depth = 0;  // routine steps on the stack
  bool inPhase = false;
  std::int64_t framePhase = -1;  // the frame whose routine phase ran last
  std::int64_t fixedPhase = -1;  // the fixed step whose routine phase ran last
  // The slot the frame resumes straight from its wait (its task still reads Waiting), and whether that
  // routine was stopped during its step (perhaps more than once).
  std::uint32_t quickSlot = kNoSlot;
  bool quickStopped = false;
  // What the running phase gives a routine that waits again from its quick path: whether a wait for
  // the next frame made now comes before this frame's routine phase (it does in a fixed step), and
  // the frame's clocks.
  bool phaseBeforeFramePhase = false;
  std::int64_t phaseFrame = 0;
  double phaseTime = 0, phaseRealtime = 0;

  WaitList nextFrame, polled, fixedStep, endOfFrame;
  std::vector<Timed> scaledTimes, realTimes;  // min-heaps by wake time, then start order
  size_t staleTimes = 0;                      // entries of ended routines left in the heaps
  std::vector<Wait> batch, extra, merged, polling;  // a phase's working lists, reused
  std::vector<Timed> later;
};

// Never destroyed: a handle may be asked whether its routine runs after the world is gone.
Scheduler* g_scheduler = nullptr;
inline Scheduler& S() {
  if (!g_scheduler) g_scheduler = new Scheduler;
  return *g_scheduler;
}

bool Live(const Scheduler& s, std::uint32_t slot, std::uint32_t generation) {
  return slot < s.generations.size() && s.generations[slot] == generation;
}

bool LaterWake(const Timed& a, const Timed& b) { return a.at != b.at ? a.at > b.at : a.wait.seq > b.wait.seq; }
bool EarlierStart(const Wait& a, const Wait& b) { return a.seq < b.seq; }

// Whether a wait made now, in frame `frame`, comes before that frame's routine phase.
bool BeforeFramePhase(const Scheduler& s, std::int64_t frame) {
  const auto& w = W();
  return w.inFrame && frame == w.frameCount && s.framePhase != w.frameCount;
}

std::string OwnerText(const Task& task) {
  if (Behaviour* b = task.owner.get()) return "'" + b->name() + "' (" + b->GetTypeName() + ")";
  return "a destroyed object";
}

std::string Describe(std::exception_ptr ex) {
  try {
    std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

// ---- The scheduler -------------------------------------------------------------------------------

struct RoutineScheduler {
  static Task* NewTask(const Ref<Behaviour>& owner, Behaviour* ownerRaw, Routine routine);
  static Coroutine HandleOf(const Task& task) { return Coroutine(task.slot, S().generations[task.slot]); }
  static Task* Running(const Coroutine& c) {
    auto& s = S();
    return c.generation_ != 0 && Live(s, c.slot_, c.generation_) ? s.tasks[c.slot_].get() : nullptr;
  }
  static Wait WaitOf(const Task& task);
  static void Resume(Task* task);
  static void ResumeWaiting(Scheduler& s, const Wait& wait);
  static void AfterStep(Task* task, bool alive);
  static void Arm(Task* task);
  static void Complete(Task* task);
  static void Finish(Task* task);
  static void Stop(Task* task);
  static void Fail(Task* task, const std::string& what);
  static void MarkFinished(Task* task);
  static void WakeWaiters(Task* task, bool now);
  static void RunBatch();
  static void RecycleEnded();
};

Task* RoutineScheduler::NewTask(const Ref<Behaviour>& owner, Behaviour* ownerRaw, Routine routine) {
  auto& s = S();
  std::uint32_t slot;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(s.tasks.size());
    s.tasks.push_back(std::make_unique<Task>());
    s.tasks.back()->slot = slot;
    s.generations.push_back(1);
  }
  Task* t = s.tasks[slot].get();
  t->routine = std::move(routine);
  t->owner = owner;
  t->ownerRaw = ownerRaw;
  t->seq = s.nextSeq++;
  t->state = State::Waiting;
  if (ownerRaw) ++detail::World::RoutineCount(*ownerRaw);
  return t;
}

Wait RoutineScheduler::WaitOf(const Task& task) {
  return {task.seq, task.routine.h_, task.owner.get() ? task.owner->life().get() : nullptr, task.slot,
          S().generations[task.slot]};
}

// Every path that ends a routine comes here: its handle and its waits go stale at once, and the
// owner's count of running routines stays exact.
void RoutineScheduler::MarkFinished(Task* task) {
  if (task->state == State::Finished || task->state == State::Free) return;
  auto& s = S();
  const Kind kind = task->routine.Current().kind;
  if (task->state == State::Waiting && (kind == Kind::Seconds || kind == Kind::Realtime)) ++s.staleTimes;
  task->state = State::Finished;
  if (++s.generations[task->slot] == 0) s.generations[task->slot] = 1;
  if (task->ownerRaw && task->owner) {
    int& n = detail::World::RoutineCount(*task->ownerRaw);
    if (n > 0) --n;
  }
  s.ended.push_back(task);
}

void RoutineScheduler::WakeWaiters(Task* task, bool now) {
  auto& s = S();
  // By index: a waiter resumed here may start routines, never add a waiter to an ended one.
  for (size_t i = 0; i < task->waiters.size(); ++i) {
    const Waiter w = task->waiters[i];
    if (!Live(s, w.slot, w.generation)) continue;
    Task* waiter = s.tasks[w.slot].get();
    if (waiter->state != State::WaitingHandle) continue;
    waiter->state = State::Waiting;
    if (!now) {
      // At the next routine phase, though never in the frame it began to wait before that phase.
      s.nextFrame.Push(WaitOf(*waiter), BeforeFramePhase(s, w.frame));
    } else if (!waiter->owner) {
      Finish(waiter);
    } else {
      Resume(waiter);  // in the frame, and the step, its routine ended in
    }
  }
  task->waiters.clear();
}

void RoutineScheduler::Fail(Task* task, const std::string& what) {
  Log::Exception(what + "\nin a routine of " + OwnerText(*task));
  // The whole started routine ends: this step and every routine waiting on it.
  Task* top = task;
  while (Task* p = top->parent) {
    if (p->state == State::Finished || p->child != top) break;
    top = p;
  }
  MarkFinished(task);
  task->routine = Routine{};
  WakeWaiters(task, false);
  Stop(top);
}

void RoutineScheduler::Resume(Task* task) {
  if (task->state == State::Finished || task->state == State::Free) return;
  task->state = State::Running;
  Handle h = task->routine.h_;
  if (!h || h.done()) {
    Complete(task);
    return;
  }
  auto& s = S();
  ++s.depth;
  h.resume();
  --s.depth;
  if (auto ex = std::exchange(h.promise().exception, nullptr)) {
    Fail(task, Describe(ex));
    return;
  }
  AfterStep(task, !h.done());
}

// The frame's way in: straight from the wait, touching the task only when the step did more than
// wait for another frame. Never nested: phases do not run inside one another.
void RoutineScheduler::ResumeWaiting(Scheduler& s, const Wait& wait) {
  s.quickSlot = wait.slot;
  s.quickStopped = false;
  wait.handle.resume();
  const bool stopped = s.quickStopped;
  s.quickSlot = kNoSlot;
  auto& promise = wait.handle.promise();
  const YieldInstruction& cur = promise.current;
  if (!stopped && !promise.exception && !wait.handle.done()) {
    if (cur.kind == Kind::NextFrame) {
      s.nextFrame.Push(wait, s.phaseBeforeFramePhase);
      return;
    }
    if (cur.kind == Kind::Seconds || cur.kind == Kind::Realtime) {
      auto& heap = cur.kind == Kind::Seconds ? s.scaledTimes : s.realTimes;
      const double now = cur.kind == Kind::Seconds ? s.phaseTime : s.phaseRealtime;
      heap.push_back({now + std::max(0.f, cur.seconds), s.phaseFrame, wait});
      std::push_heap(heap.begin(), heap.end(), LaterWake);
      return;
    }
  }
  Task* task = s.tasks[wait.slot].get();
  task->state = State::Running;
  if (auto ex = std::exchange(promise.exception, nullptr)) {
    Fail(task, Describe(ex));
    return;
  }
  AfterStep(task, !wait.handle.done());
}

void RoutineScheduler::AfterStep(Task* task, bool alive) {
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

void RoutineScheduler::Arm(Task* task) {
  auto& w = W();
  auto& s = S();
  task->state = State::Waiting;
  const YieldInstruction& cur = task->routine.Current();
  const Wait wait = WaitOf(*task);
  const bool beforePhase = BeforeFramePhase(s, w.frameCount);
  switch (cur.kind) {
    case Kind::Seconds:
    case Kind::Realtime: {
      auto& heap = cur.kind == Kind::Seconds ? s.scaledTimes : s.realTimes;
      const double now = cur.kind == Kind::Seconds ? w.time : w.realtime;
      heap.push_back({now + std::max(0.f, cur.seconds), w.frameCount, wait});
      std::push_heap(heap.begin(), heap.end(), LaterWake);
      break;
    }
    case Kind::Until:
    case Kind::While:
    case Kind::Async:
      s.polled.Push(wait, beforePhase);
      break;
    case Kind::EndOfFrame:
      s.endOfFrame.Push(wait, false);
      break;
    case Kind::FixedUpdate:
      s.fixedStep.Push(wait, w.inFixedStep && s.fixedPhase != w.fixedStepCount);
      break;
    case Kind::Started:
      if (Task* target = Running(cur.started)) {
        task->state = State::WaitingHandle;
        target->waiters.push_back({task->slot, s.generations[task->slot], w.frameCount});
      } else {
        s.nextFrame.Push(wait, beforePhase);  // already ended: on with the next frame, never in this step
      }
      break;
    case Kind::Nested: {
      Task* child = NewTask(task->owner, task->ownerRaw, task->routine.TakeNested());
      child->parent = task;
      task->child = child;
      task->state = State::WaitingChild;
      child->inFirstStep = true;
      Resume(child);
      child->inFirstStep = false;
      if (child->state == State::Finished && task->state == State::WaitingChild) {
        // Ended without waiting: the parent goes on next frame, never in the same step.
        task->child = nullptr;
        task->state = State::Waiting;
        s.nextFrame.Push(wait, BeforeFramePhase(s, w.frameCount));
      }
      break;
    }
    default:
      s.nextFrame.Push(wait, beforePhase);
      break;
  }
}

void RoutineScheduler::Complete(Task* task) {
  MarkFinished(task);
  task->routine = Routine{};
  Task* parent = task->parent;
  if (parent && parent->state == State::WaitingChild && parent->child == task) {
    parent->child = nullptr;
    if (!task->inFirstStep) {  // else Arm goes on with the parent
      if (!parent->owner) Finish(parent);
      else Resume(parent);  // the parent resumes in the frame the nested routine ends
    }
  }
  WakeWaiters(task, true);
}

void RoutineScheduler::Finish(Task* task) {
  if (task->state == State::Finished || task->state == State::Free) return;
  MarkFinished(task);
  if (Task* child = std::exchange(task->child, nullptr)) Stop(child);
  task->routine = Routine{};  // frees the coroutine frame and its locals
  WakeWaiters(task, false);
}

void RoutineScheduler::Stop(Task* task) {
  if (task->state == State::Finished || task->state == State::Free) return;
  auto& s = S();
  if (task->state == State::Running || task->slot == s.quickSlot) {
    task->stopRequested = true;  // ends when its step returns
    if (task->slot == s.quickSlot) s.quickStopped = true;
    if (Task* child = std::exchange(task->child, nullptr)) Stop(child);
    return;
  }
  Finish(task);
}

void RoutineScheduler::RunBatch() {
  auto& s = S();
  // By reference: nothing adds to the batch while it runs (a phase does not run inside another).
  for (const Wait& wait : s.batch) {
    // Slots are never given back, so a wait's slot is always in range.
    if (s.generations[wait.slot] != wait.generation) continue;  // ended since it began to wait
    if (!wait.owner || !wait.owner->object) {
      Finish(s.tasks[wait.slot].get());  // owner gone: end quietly
      continue;
    }
    const YieldInstruction& cur = wait.handle.promise().current;
    if (cur.kind != Kind::NextFrame && (cur.kind == Kind::Until || cur.kind == Kind::While || cur.kind == Kind::Async)) {
      bool ready = false;
      try {
        if (cur.kind == Kind::Async) ready = !cur.async || cur.async->isDone();
        else ready = !cur.predicate || cur.predicate() == (cur.kind == Kind::Until);
      } catch (const std::exception& e) {
        Fail(s.tasks[wait.slot].get(), std::string(typeid(e).name()) + ": " + e.what());
        continue;
      }
      if (!ready) {
        s.polled.Push(wait, false);
        continue;
      }
    }
    ResumeWaiting(s, wait);
  }
  s.batch.clear();
}

void RoutineScheduler::RecycleEnded() {
  auto& s = S();
  if (s.ended.empty() || s.depth > 0 || s.inPhase) return;
  for (Task* t : s.ended) {
    t->routine = Routine{};
    t->owner.Reset();
    t->ownerRaw = nullptr;
    t->parent = t->child = nullptr;
    t->waiters.clear();  // keeps its capacity
    t->state = State::Free;
    t->stopRequested = t->inFirstStep = false;
    s.freeSlots.push_back(t->slot);
  }
  s.ended.clear();
}

bool Coroutine::IsRunning() const { return RoutineScheduler::Running(*this) != nullptr; }

// ---- The frame's phases ------------------------------------------------------------------------------

namespace {

// Moves the timed waits that are due to `extra`; those made in this frame wait for the next one.
void PopDueTimes(std::vector<Timed>& heap, double now, std::int64_t frame) {
  auto& s = S();
  while (!heap.empty() && heap.front().at <= now + 1e-9) {
    std::pop_heap(heap.begin(), heap.end(), LaterWake);
    const Timed timed = heap.back();
    heap.pop_back();
    if (!Live(s, timed.wait.slot, timed.wait.generation)) {
      if (s.staleTimes > 0) --s.staleTimes;
      continue;
    }
    if (timed.frame >= frame) s.later.push_back(timed);
    else s.extra.push_back(timed.wait);
  }
  for (const Timed& timed : s.later) {
    heap.push_back(timed);
    std::push_heap(heap.begin(), heap.end(), LaterWake);
  }
  s.later.clear();
}

inline void PopDue(std::vector<Timed>& heap, double now, std::int64_t frame) {
  if (!heap.empty() && heap.front().at <= now + 1e-9) PopDueTimes(heap, now, frame);
}

// Ended routines leave their timed waits in the heaps until they come due; once they outnumber
// the live ones, the heaps are rebuilt without them.
void DropStaleTimes() {
  auto& s = S();
  if (s.staleTimes < 64 || s.staleTimes * 2 < s.scaledTimes.size() + s.realTimes.size()) return;
  for (auto* heap : {&s.scaledTimes, &s.realTimes}) {
    std::erase_if(*heap, [&s](const Timed& t) { return !Live(s, t.wait.slot, t.wait.generation); });
    std::make_heap(heap->begin(), heap->end(), LaterWake);
  }
  s.staleTimes = 0;
}

// Puts the batch and `extra` together in start order.
inline void MergeExtra(bool batchSorted) {
  auto& s = S();
  if (!batchSorted) std::sort(s.batch.begin(), s.batch.end(), EarlierStart);
  if (s.extra.empty()) return;
  if (!std::is_sorted(s.extra.begin(), s.extra.end(), EarlierStart))
    std::sort(s.extra.begin(), s.extra.end(), EarlierStart);
  s.merged.clear();
  std::merge(s.batch.begin(), s.batch.end(), s.extra.begin(), s.extra.end(), std::back_inserter(s.merged),
             EarlierStart);
  s.batch.swap(s.merged);
  s.extra.clear();
}

// A frame stepped from inside a routine's step runs no routines: the outer phase is resuming them.
struct Phase {
  bool entered;
  Phase() : entered(!S().inPhase) {
    if (!entered) return;
    S().inPhase = true;
  }
  // After the phase has marked itself run (the frame's or the fixed step's).
  static void Begin() {
    auto& s = S();
    const auto& w = W();
    s.phaseBeforeFramePhase = BeforeFramePhase(s, w.frameCount);
    s.phaseFrame = w.frameCount;
    s.phaseTime = w.time;
    s.phaseRealtime = w.realtime;
  }
  ~Phase() {
    if (!entered) return;
    S().inPhase = false;
    RoutineScheduler::RecycleEnded();
  }
};

}  // namespace

namespace detail {

void RunFixedStepRoutines() {
  Phase phase;
  if (!phase.entered) return;
  auto& s = S();
  s.fixedPhase = W().fixedStepCount;
  Phase::Begin();
  MergeExtra(s.fixedStep.Take(s.batch));
  RoutineScheduler::RunBatch();
}

void RunFrameRoutines() {
  Phase phase;
  if (!phase.entered) return;
  auto& s = S();
  auto& w = W();
  s.framePhase = w.frameCount;
  Phase::Begin();
  const bool sorted = s.nextFrame.Take(s.batch);
  DropStaleTimes();
  PopDue(s.scaledTimes, w.time, w.frameCount);
  PopDue(s.realTimes, w.realtime, w.frameCount);
  // Every condition and operation is due for a look, at its turn.
  s.polled.Take(s.polling);
  s.extra.insert(s.extra.end(), s.polling.begin(), s.polling.end());
  MergeExtra(sorted);
  RoutineScheduler::RunBatch();
}

void RunEndOfFrameRoutines() {
  Phase phase;
  if (!phase.entered) return;
  auto& s = S();
  Phase::Begin();
  // Every routine waiting for the end of the frame, whenever it yielded; those that yield it again
  // now wait for the next frame's end.
  MergeExtra(s.endOfFrame.Take(s.batch));
  RoutineScheduler::RunBatch();
}

void StopRoutinesOf(Behaviour& b) {
  if (World::RoutineCount(b) <= 0) return;
  auto& s = S();
  // The started routines first, then whatever of the behaviour is left (nested ones end with their
  // parents). By index: a frame's locals freed here may start routines.
  for (size_t i = 0; i < s.tasks.size(); ++i) {
    Task* t = s.tasks[i].get();
    if (t->ownerRaw == &b && t->state != State::Finished && t->state != State::Free &&
        (!t->parent || t->parent->state == State::Finished))
      RoutineScheduler::Stop(t);
  }
  for (size_t i = 0; i < s.tasks.size(); ++i) {
    Task* t = s.tasks[i].get();
    if (t->ownerRaw == &b && t->state != State::Finished && t->state != State::Free) RoutineScheduler::Stop(t);
  }
}

void ClearRoutines() {
  auto& s = S();
  std::vector<Task*> ending;
  for (auto& t : s.tasks)
    if (t->state != State::Free && t->state != State::Finished) ending.push_back(t.get());
  for (Task* t : ending) RoutineScheduler::MarkFinished(t);
  for (WaitList* list : {&s.nextFrame, &s.polled, &s.fixedStep, &s.endOfFrame}) list->Clear();
  s.scaledTimes.clear();
  s.realTimes.clear();
  s.staleTimes = 0;
  s.framePhase = s.fixedPhase = -1;
  // The frames go last: their locals may start routines, which then run on.
  for (Task* t : ending) {
    t->child = nullptr;
    t->routine = Routine{};
  }
  RoutineScheduler::RecycleEnded();
}

namespace {
const bool kReset = RegisterReset(Layer::Runtime, "Routines", &ClearRoutines);
}  // namespace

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
  Task* task = RoutineScheduler::NewTask(Ref<Behaviour>(this), this, std::move(routine));
  const Coroutine handle = RoutineScheduler::HandleOf(*task);  // before the first step, which may end it
  RoutineScheduler::Resume(task);
  return handle;
}

void Behaviour::StopCoroutine(const Coroutine& handle) {
  if (Task* task = RoutineScheduler::Running(handle)) RoutineScheduler::Stop(task);
}

void Behaviour::StopAllCoroutines() { detail::StopRoutinesOf(*this); }

}  // namespace rt
