#include "runtime/Routine.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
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
using detail::WorldState;
using Kind = YieldInstruction::Kind;
using Handle = Routine::Handle;

// ---- Frames ----------------------------------------------------------------------------------------

// Under AddressSanitizer every frame goes to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define RT_POOLED_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_POOLED_FRAMES 0
#endif
#endif
#ifndef RT_POOLED_FRAMES
#define RT_POOLED_FRAMES 1
#endif

namespace {

#if RT_POOLED_FRAMES
constexpr std::size_t kGrain = 16;       // operator new's alignment, which frames are laid out for
constexpr std::size_t kLargest = 1024;   // larger frames go to the heap
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::align_val_t kLine{64};  // a 64-byte frame (a light routine's) fills one cache line

struct FreeBlock {
  FreeBlock* next;
};

// Blocks of threads that ended, and every chunk carved. Chunks are never given back: a frame made on
// one thread may be freed on another, so no thread's chunks can go with it.
struct Depot {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  std::atomic<bool> stocked{false};
  std::vector<void*> chunks;
};
Depot& TheDepot() {
  static Depot* depot = new Depot;  // outlives every thread and every static holding a routine
  return *depot;
}

// Plain data, so reaching it costs no initialisation check; Retire hands its blocks on at thread exit.
struct ThreadFrames {
  FreeBlock* free[kClasses];
  char* next;
  char* end;
  bool enlisted;  // its Retire is registered
  bool retired;   // the thread is ending: its frames go through the depot
};
constinit thread_local ThreadFrames t_frames{};

struct Retire {
  ~Retire() {
    ThreadFrames& t = t_frames;
    Depot& d = TheDepot();
    std::lock_guard lock(d.mutex);
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = t.free[c]) {
        t.free[c] = b->next;
        b->next = d.free[c];
        d.free[c] = b;
        d.stocked.store(true, std::memory_order_relaxed);
      }
    }
    t.retired = true;
  }
};

void Enlist(ThreadFrames& t) {
  static thread_local Retire retire;
  (void)retire;
  t.enlisted = true;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void* TakeFromDepot(Depot& d, std::size_t c, ThreadFrames* into) {
  if (!d.stocked.load(std::memory_order_relaxed)) return nullptr;
  std::lock_guard lock(d.mutex);
  FreeBlock* b = d.free[c];
  if (!b) return nullptr;
  if (into) {
    into->free[c] = b->next;  // the whole list comes over
    d.free[c] = nullptr;
  } else {
    d.free[c] = b->next;
  }
  return b;
}

void* Refill(ThreadFrames& t, std::size_t c) {
  Depot& d = TheDepot();
  const std::size_t size = (c + 1) * kGrain;
  if (t.retired) {
    if (void* b = TakeFromDepot(d, c, nullptr)) return b;
    return ::operator new(size);  // joins the free lists when freed, like any block
  }
  if (!t.enlisted) Enlist(t);
  if (void* b = TakeFromDepot(d, c, &t)) return b;
  if (static_cast<std::size_t>(t.end - t.next) < size) {
    char* chunk = static_cast<char*>(::operator new(kChunk, kLine));
    {
      std::lock_guard lock(d.mutex);
      d.chunks.push_back(chunk);
    }
    // What was left of the last chunk serves the smallest class it can.
    if (t.next && t.end - t.next >= static_cast<std::ptrdiff_t>(kGrain)) {
      const std::size_t rest = ClassOf(static_cast<std::size_t>(t.end - t.next) + 1) - 1;
      auto* b = reinterpret_cast<FreeBlock*>(t.next);
      b->next = t.free[rest];
      t.free[rest] = b;
    }
    t.next = chunk;
    t.end = chunk + kChunk;
  }
  void* b = t.next;
  t.next += size;
  return b;
}
#endif

}  // namespace

void* detail::AllocateFrame(std::size_t size) {
#if RT_POOLED_FRAMES
  if (size <= kLargest) {
    const std::size_t c = ClassOf(size);
    ThreadFrames& t = t_frames;
    if (FreeBlock* b = t.free[c]) {
      t.free[c] = b->next;
      return b;
    }
    return Refill(t, c);
  }
#endif
  return ::operator new(size);
}

void detail::FreeFrame(void* p, std::size_t size) noexcept {
#if RT_POOLED_FRAMES
  if (size <= kLargest) {
    const std::size_t c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(p);
    ThreadFrames& t = t_frames;
    if (t.retired) {
      Depot& d = TheDepot();
      std::lock_guard lock(d.mutex);
      b->next = d.free[c];
      d.free[c] = b;
      d.stocked.store(true, std::memory_order_relaxed);
      return;
    }
    if (!t.enlisted) Enlist(t);
    b->next = t.free[c];
    t.free[c] = b;
    return;
  }
#endif
  ::operator delete(p, size);
}

// ---- Routine as an enumerator ------------------------------------------------------------------

void Routine::promise_type::SettleExtra(Extra& x) {
  if (x.fresh) x.fresh = false;
  else Relax(x);
}

void Routine::promise_type::Relax(Extra& x) {
  if (x.heavy) {
    x.heavy = false;
    x.current.predicate = nullptr;
    x.current.async = nullptr;
    x.current.asyncOwned.reset();
    x.current.started = {};
  }
  if (x.nested) Dispose(std::exchange(x.nested, nullptr));
}

bool Routine::MoveNext() {
  if (!h_ || h_.done()) return false;
  h_.resume();
  promise_type& p = h_.promise();
  p.Settle();
  if (p.failed) {
    if (auto ex = p.TakeException()) std::rethrow_exception(ex);
    throw std::bad_alloc();  // the step failed and its exception could not be kept
  }
  return !h_.done();
}

const YieldInstruction& Routine::Current() const {
  static const YieldInstruction none;
  if (!h_) return none;
  promise_type& p = h_.promise();
  YieldInstruction& cur = p.MakeExtra().current;
  cur.kind = p.kind;
  cur.seconds = p.kind == Kind::Seconds || p.kind == Kind::Realtime ? p.seconds : 0.f;
  return cur;
}

Routine Routine::TakeNested() {
  if (!h_ || !h_.promise().extra) return {};
  return Routine(std::exchange(h_.promise().extra->nested, nullptr));
}

// ---- The scheduler's state -----------------------------------------------------------------------

namespace {

// A routine waiting in one of the lists: its coroutine and which routine of its slot it is. The
// entry is stale once that routine ended, and its frame may be gone then: nothing else of it is
// read before that check. Every way a routine's owner goes ends its routines, so the same check
// covers the owner.
struct Wait {
  Handle handle;
  std::uint32_t slot, generation;
};

// A timed wait, in a heap by wake time; one made in the frame it comes due in waits a frame more.
struct Timed {
  double at;
  std::int64_t frame;
  std::uint64_t seq;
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

constexpr double kNever = std::numeric_limits<double>::infinity();

struct Scheduler;
std::uint64_t SeqOf(const Scheduler& s, const Wait& w);

// The waits of one kind: those due at its next phase, and those made in the current frame (or
// fixed step) before its phase, due at the one after. Each knows whether it is in start order, as
// it is unless a routine resumed out of turn (a nested routine's parent, a handle's waiter).
struct WaitList {
  std::vector<Wait> due, after;
  bool dueSorted = true, afterSorted = true;
  void Push(Scheduler& s, const Wait& w, bool beforePhase);
  bool empty() const { return due.empty() && after.empty(); }
  // Hands the due waits to `out`; those made before this phase become due at the next one.
  bool Take(std::vector<Wait>& out) {
    out.clear();
    // The three lists trade places every phase: each keeps the room of the largest, so a batch of
    // waits meets a list that has held one as large before, whichever it is now.
    const size_t room = std::max({out.capacity(), due.capacity(), after.capacity()});
    out.reserve(room);
    due.reserve(room);
    after.reserve(room);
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
  std::vector<std::uint64_t> seqs;           // by slot: the start order of the slot's routine
  std::vector<std::uint32_t> freeSlots;
  std::vector<Task*> ended;  // reused once no routine step and no phase is running
  std::uint64_t nextSeq = 1;
  int depth = 0;  // routine steps on the stack
  bool inPhase = false;
  std::int64_t framePhase = -1;  // the frame whose routine phase ran last
  std::int64_t fixedPhase = -1;  // the fixed step whose routine phase ran last
  // The frame of the routine the phase resumes straight from its wait (its task still reads Waiting),
  // and whether that routine was stopped during its step (perhaps more than once). The frame counts
  // only while a phase runs: the frame walk leaves it set when it is done. While the routine steps,
  // its frame cannot go, so no other routine's frame can take its address meanwhile.
  void* quickFrame = nullptr;
  bool quickStopped = false;
  // A routine ended (its waits went stale) or the one being stepped quickly was stopped, since the
  // frame phase last walked `live` checking every entry. While it is clear, the frame phase's common
  // case resumes `live` with no check per entry but this one after each step; while it is set, the
  // gates below are shut, so the next frame phase takes the full walk, which clears it.
  bool liveChanged = false;

  // The routines the next frame phase resumes, in start order. That phase resumes them in place and
  // keeps those that wait for the next frame again where they stand, so a frame of routines that
  // only wait for frames moves no entry. Every other wait for the next frame goes to `nextFrame`
  // first and joins this list, in order, at the phase it is due in.
  std::vector<Wait> live;
  WaitList nextFrame, polled, fixedStep, endOfFrame;
  std::vector<Timed> scaledTimes, realTimes;  // min-heaps by wake time, then start order
  size_t staleTimes = 0;                      // entries of ended routines left in the heaps
  // Whether the frame phase has more to do than `live`: a wait in `nextFrame` or `polled`, or stale
  // timed waits to drop. With the heaps' first wake times and `liveChanged` it makes the two clocks
  // below which the frame phase has nothing but `live` to resume, all of it current (minus infinity
  // while there is side work or a change): the phase asks those two alone before it walks `live`.
  bool sideWork = false;
  double scaledGate = kNever, realGate = kNever;
  std::vector<Wait> batch, extra, merged;  // a phase's working lists, reused
  std::vector<Timed> later;
  size_t reservedSlots = 0;  // the slot count every list above has room for (see ReserveForSlots)
};

// Constant-initialised and never destroyed: reaching it costs no check, and a handle may be asked
// whether its routine runs after the world is gone.
union SchedulerStorage {
  Scheduler scheduler;
  constexpr SchedulerStorage() : scheduler() {}
  ~SchedulerStorage() {}
};
constinit SchedulerStorage g_scheduler;
inline Scheduler& S() { return g_scheduler.scheduler; }

// A clock below a gate leaves the heap's first wait a good deal short of due (see TimeDue), so a
// rounding never lets the quick case pass over a due one; a frame just short of a wake merely takes
// the full phase, which finds nothing due.
constexpr double kGateMargin = 1e-6;

void NoteWake(Scheduler& s) {
  if (s.sideWork || s.liveChanged) {
    s.scaledGate = s.realGate = -kNever;
    return;
  }
  s.scaledGate = s.scaledTimes.empty() ? kNever : s.scaledTimes.front().at - kGateMargin;
  s.realGate = s.realTimes.empty() ? kNever : s.realTimes.front().at - kGateMargin;
}
void NoteSideWork(Scheduler& s) {
  s.sideWork = true;
  s.scaledGate = s.realGate = -kNever;
}
void NoteLiveChanged(Scheduler& s) {
  s.liveChanged = true;
  s.scaledGate = s.realGate = -kNever;
}

void WaitList::Push(Scheduler& s, const Wait& w, bool beforePhase) {
  auto& list = beforePhase ? after : due;
  bool& sorted = beforePhase ? afterSorted : dueSorted;
  if (!list.empty() && SeqOf(s, list.back()) > SeqOf(s, w)) sorted = false;
  list.push_back(w);
  NoteSideWork(s);
}

std::uint64_t SeqOf(const Scheduler& s, const Wait& w) { return s.seqs[w.slot]; }

bool Live(const Scheduler& s, std::uint32_t slot, std::uint32_t generation) {
  return slot < s.generations.size() && s.generations[slot] == generation;
}
// Slots are never given back, so a wait's slot is always in range.
inline bool Stale(const Scheduler& s, const Wait& w) { return s.generations[w.slot] != w.generation; }

bool LaterWake(const Timed& a, const Timed& b) { return a.at != b.at ? a.at > b.at : a.seq > b.seq; }

// Whether a wait made now, in frame `frame`, comes before that frame's routine phase.
bool BeforeFramePhase(const Scheduler& s, std::int64_t frame) {
  const auto& w = W();
  return w.inFrame && frame == w.frameCount && s.framePhase != w.frameCount;
}

void PushTimed(Scheduler& s, Kind kind, double now, float seconds, std::int64_t frame, const Wait& wait) {
  auto& heap = kind == Kind::Seconds ? s.scaledTimes : s.realTimes;
  heap.push_back({now + std::max(0.f, seconds), frame, SeqOf(s, wait), wait});
  std::push_heap(heap.begin(), heap.end(), LaterWake);
  NoteWake(s);
}

// Sorts by start order, leaving out the stale waits (whose slots may already hold another order).
void SortLive(Scheduler& s, std::vector<Wait>& list, bool sorted) {
  std::erase_if(list, [&s](const Wait& w) { return Stale(s, w); });
  if (!sorted)
    std::sort(list.begin(), list.end(), [&s](const Wait& a, const Wait& b) { return SeqOf(s, a) < SeqOf(s, b); });
}

std::string OwnerText(const Task& task) {
  if (Behaviour* b = task.owner.get()) return "'" + b->name() + "' (" + b->GetTypeName() + ")";
  return "a destroyed object";
}

std::string Describe(std::exception_ptr ex) {
  if (!ex) return "unknown exception (no memory to keep it)";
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
  static Wait WaitOf(const Task& task) { return {task.routine.h_, task.slot, S().generations[task.slot]}; }
  static Kind KindOf(const Task& task) { return task.routine.h_ ? task.routine.h_.promise().kind : Kind::None; }
  static void Resume(Task* task);
  static bool Quick(Scheduler& s, const Wait& wait);
  static bool QuickSettled(Scheduler& s, const Wait& wait);
  static void AfterQuick(Scheduler& s, Wait wait);
  static bool Ready(Scheduler& s, const Wait& wait);
  static void AfterStep(Task* task, bool alive);
  static void Arm(Task* task);
  static void Complete(Task* task);
  static void Finish(Task* task);
  static void Stop(Task* task);
  static void Fail(Task* task, const std::string& what);
  static void MarkFinished(Task* task);
  static void WakeWaiters(Task* task, bool now);
  static void RunBatch(Scheduler& s);
  template <bool kExtra>
  static void Walk(Scheduler& s, size_t keep, size_t from);
  static void WalkLive(Scheduler& s);
  static void LeaveLive(Scheduler& s, const Wait* at);
  static void RecycleEnded();
};

// A routine waits for one thing at a time, so no list holds many more waits than there are slots
// (stale ones aside). Each list gets room for twice the slots whenever the slot count outgrows what
// was reserved: a burst of routines started mid-play, or lists trading places between phases, then
// meets room already there instead of growing inside a frame.
static void ReserveForSlots(Scheduler& s) {
  if (s.tasks.size() <= s.reservedSlots) return;
  const size_t slots = std::max<size_t>(64, s.tasks.size() * 2);
  s.reservedSlots = slots;
  s.tasks.reserve(slots);
  s.generations.reserve(slots);
  s.seqs.reserve(slots);
  s.freeSlots.reserve(slots);
  s.ended.reserve(slots);
  const size_t room = slots * 2;
  for (auto* v : {&s.live, &s.batch, &s.extra, &s.merged}) v->reserve(room);
  for (WaitList* list : {&s.nextFrame, &s.polled, &s.fixedStep, &s.endOfFrame}) {
    list->due.reserve(room);
    list->after.reserve(room);
  }
  for (auto* v : {&s.scaledTimes, &s.realTimes, &s.later}) v->reserve(room);
}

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
    s.seqs.push_back(0);
    ReserveForSlots(s);
  }
  Task* t = s.tasks[slot].get();
  t->routine = std::move(routine);
  t->owner = owner;
  t->ownerRaw = ownerRaw;
  t->seq = s.seqs[slot] = s.nextSeq++;
  t->state = State::Waiting;
  if (ownerRaw) ++detail::World::RoutineCount(*ownerRaw);
  return t;
}

// Every path that ends a routine comes here: its handle and its waits go stale at once, and the
// owner's count of running routines stays exact.
void RoutineScheduler::MarkFinished(Task* task) {
  if (task->state == State::Finished || task->state == State::Free) return;
  auto& s = S();
  const Kind kind = KindOf(*task);
  if (task->state == State::Waiting && (kind == Kind::Seconds || kind == Kind::Realtime) && ++s.staleTimes >= 64)
    NoteSideWork(s);  // perhaps time to drop them
  NoteLiveChanged(s);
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
    waiter->routine.h_.promise().Relax();  // its wait is over
    if (!now) {
      // At the next routine phase, though never in the frame it began to wait before that phase.
      s.nextFrame.Push(s, WaitOf(*waiter), BeforeFramePhase(s, w.frame));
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
  h.promise().Settle();
  if (h.promise().failed) {
    Fail(task, Describe(h.promise().TakeException()));
    return;
  }
  AfterStep(task, !h.done());
}

// The phases' way in: straight from the wait, without the task. True when the step waits for the
// next frame again and nothing else happened to the routine; else AfterQuick goes on with it.
// Never nested: phases do not run inside one another. The quick frame stays set until code other
// than a quick step runs (a condition, AfterQuick, the phase's end), which resets it first.
inline bool RoutineScheduler::Quick(Scheduler& s, const Wait& wait) {
  s.quickFrame = wait.handle.address();
  wait.handle.resume();
  return wait.handle.promise().again && !s.quickStopped;
}

// A quick step of a routine whose last wait may have left something to settle (a condition, an
// operation): true when, that settled, it simply waits for the next frame. The quick frame stays set
// meanwhile, so a stop from a destructor run there waits for AfterQuick.
inline bool RoutineScheduler::QuickSettled(Scheduler& s, const Wait& wait) {
  if (!Quick(s, wait)) return false;
  wait.handle.promise().Settle();
  return !s.quickStopped;
}

[[gnu::noinline]] void RoutineScheduler::AfterQuick(Scheduler& s, Wait wait) {
  auto& promise = wait.handle.promise();
  promise.Settle();  // with the quick frame still set: a stop from what this frees waits for it
  s.quickFrame = nullptr;
  const bool stopped = std::exchange(s.quickStopped, false);
  const bool alive = !wait.handle.done();
  if (!stopped && !promise.failed && alive && (promise.kind == Kind::Seconds || promise.kind == Kind::Realtime)) {
    // From the clocks now, as Arm would.
    const auto& w = W();
    PushTimed(s, promise.kind, promise.kind == Kind::Seconds ? w.time : w.realtime, promise.seconds, w.frameCount,
              wait);
    return;
  }
  Task* task = s.tasks[wait.slot].get();
  task->state = State::Running;
  if (promise.failed) {
    Fail(task, Describe(promise.TakeException()));
    return;
  }
  AfterStep(task, alive);
}

// A condition or an operation is checked at its turn; one not ready waits for the next phase.
bool RoutineScheduler::Ready(Scheduler& s, const Wait& wait) {
  const auto& promise = wait.handle.promise();
  const Kind kind = promise.kind;
  if (kind != Kind::Until && kind != Kind::While && kind != Kind::Async) return true;
  s.quickFrame = nullptr;
  const YieldInstruction& cur = promise.extra->current;
  bool ready = false;
  try {
    if (kind == Kind::Async) ready = !cur.async || cur.async->isDone();
    else ready = !cur.predicate || cur.predicate() == (kind == Kind::Until);
  } catch (const std::exception& e) {
    Fail(s.tasks[wait.slot].get(), std::string(typeid(e).name()) + ": " + e.what());
    return false;
  }
  if (!ready) s.polled.Push(s, wait, false);
  return ready;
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
  const auto& promise = task->routine.h_.promise();
  const Wait wait = WaitOf(*task);
  const bool beforePhase = BeforeFramePhase(s, w.frameCount);
  switch (promise.kind) {
    case Kind::Seconds:
      PushTimed(s, Kind::Seconds, w.time, promise.seconds, w.frameCount, wait);
      break;
    case Kind::Realtime:
      PushTimed(s, Kind::Realtime, w.realtime, promise.seconds, w.frameCount, wait);
      break;
    case Kind::Until:
    case Kind::While:
    case Kind::Async:
      s.polled.Push(s, wait, beforePhase);
      break;
    case Kind::EndOfFrame:
      s.endOfFrame.Push(s, wait, false);
      break;
    case Kind::FixedUpdate:
      s.fixedStep.Push(s, wait, w.inFixedStep && s.fixedPhase != w.fixedStepCount);
      break;
    case Kind::Started:
      if (Task* target = Running(promise.extra->current.started)) {
        task->state = State::WaitingHandle;
        target->waiters.push_back({task->slot, s.generations[task->slot], w.frameCount});
      } else {
        task->routine.h_.promise().Relax();
        s.nextFrame.Push(s, wait, beforePhase);  // already ended: on with the next frame, never in this step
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
        s.nextFrame.Push(s, wait, BeforeFramePhase(s, w.frameCount));
      }
      break;
    }
    default:
      s.nextFrame.Push(s, wait, beforePhase);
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
  const bool quick = s.inPhase && task->routine.h_ && task->routine.h_.address() == s.quickFrame;
  if (task->state == State::Running || quick) {
    task->stopRequested = true;  // ends when its step returns
    if (quick) {
      s.quickStopped = true;
      NoteLiveChanged(s);
    }
    if (Task* child = std::exchange(task->child, nullptr)) Stop(child);
    return;
  }
  Finish(task);
}

// A fixed step's or an end of frame's routines, all in the batch and in start order.
void RoutineScheduler::RunBatch(Scheduler& s) {
  // Whether a wait for the next frame made now comes before this frame's routine phase (it does in
  // a fixed step), as the phase began.
  const bool beforeFramePhase = BeforeFramePhase(s, W().frameCount);
  // By reference: nothing adds to the batch while it runs (a phase does not run inside another).
  for (const Wait& wait : s.batch) {
    if (Stale(s, wait)) continue;  // ended since it began to wait
    if (!Ready(s, wait)) continue;
    if (QuickSettled(s, wait)) s.nextFrame.Push(s, wait, beforeFramePhase);
    else AfterQuick(s, wait);
  }
  s.quickFrame = nullptr;
  s.batch.clear();
}

// The frame's routines: `live` in place from entry `from` on, the `keep` entries before that
// staying, with `extra` (due times, conditions, operations; in start order) resumed at their turns
// among them. A wait for the next frame made here by one of `extra` takes a place `live` has left
// behind it when there is one, so it keeps its order without a move.
template <bool kExtra>
void RoutineScheduler::Walk(Scheduler& s, size_t keep, size_t from) {
  Wait* const live = s.live.data();  // nothing adds to `live` while it is walked
  Wait* const end = live + s.live.size();
  Wait* kept = live + keep;  // where the next entry that stays goes
  Wait* at = live + from;
  size_t k = 0;
  for (;;) {
    if constexpr (kExtra) {
      while (at != end && Stale(s, *at)) ++at;
      if (k < s.extra.size() && (at == end || SeqOf(s, s.extra[k]) < SeqOf(s, *at))) {
        const Wait wait = s.extra[k++];
        if (Stale(s, wait) || !Ready(s, wait)) continue;
        if (!QuickSettled(s, wait)) {
          AfterQuick(s, wait);
          continue;
        }
        if (kept != at) *kept++ = wait;
        else s.nextFrame.Push(s, wait, false);
        continue;
      }
    }
    if (at == end) break;
    // Read through the pointer after the step rather than kept in registers across it: the walk
    // then keeps little besides its three pointers.
    if (Stale(s, *at)) {
      ++at;
      continue;
    }
    // A routine in `live` waited for the next frame, which leaves nothing to settle when it waits
    // for the next frame again. Written back only when an entry before it left.
    if (Quick(s, *at)) {
      if (kept != at) *kept = *at;
      ++kept;
    } else {
      AfterQuick(s, *at);
    }
    ++at;
  }
  s.quickFrame = nullptr;
  if (kept != end) s.live.erase(s.live.begin() + (kept - live), s.live.end());
}

// The frame phase's common case: `live` in place, none of it stale as the phase begins (see
// `liveChanged`), while every routine in it waits for the next frame again. The walk keeps one
// pointer across the steps (the end is read again after each, as nothing may add to `live`
// meanwhile), and after each step asks two flags: whether the routine waits for the next frame
// again and whether any routine ended or was stopped. At the first step that fails either, the
// general walk takes over from there.
inline void RoutineScheduler::WalkLive(Scheduler& s) {
  for (Wait* at = s.live.data(); at != s.live.data() + s.live.size(); ++at) {
    s.quickFrame = at->handle.address();
    at->handle.resume();
    if (!at->handle.promise().again | s.liveChanged) [[unlikely]]
      return LeaveLive(s, at);
  }
}

// The routine of an entry of `live` has just been stepped, and it waits for something else, or it
// or another routine ended or was stopped: the walk goes on checking every entry. The entries
// walked so far stay as they are; any of them that went stale meanwhile left `liveChanged` set, so
// the next frame phase drops it.
[[gnu::noinline]] void RoutineScheduler::LeaveLive(Scheduler& s, const Wait* at) {
  const auto i = static_cast<size_t>(at - s.live.data());
  if (at->handle.promise().again && !s.quickStopped) return Walk<false>(s, i + 1, i + 1);
  AfterQuick(s, *at);
  Walk<false>(s, i, i + 1);
}

void RoutineScheduler::RecycleEnded() {
  auto& s = S();
  if (s.ended.empty()) return;
  if (s.depth > 0 || s.inPhase) {
    // A later phase's end recycles them; the frame phase's common case asks this flag alone.
    NoteLiveChanged(s);
    return;
  }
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

bool TimeDue(const std::vector<Timed>& heap, double now) { return !heap.empty() && heap.front().at <= now + 1e-9; }

// Moves the timed waits that are due to `extra`; those made in this frame wait for the next one.
void PopDueTimes(std::vector<Timed>& heap, double now, std::int64_t frame) {
  auto& s = S();
  while (TimeDue(heap, now)) {
    std::pop_heap(heap.begin(), heap.end(), LaterWake);
    const Timed timed = heap.back();
    heap.pop_back();
    if (Stale(s, timed.wait)) {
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
  NoteWake(s);
}

// Ended routines leave their timed waits in the heaps until they come due; once they outnumber
// the live ones, the heaps are rebuilt without them.
bool TooManyStaleTimes(const Scheduler& s) {
  return s.staleTimes >= 64 && s.staleTimes * 2 >= s.scaledTimes.size() + s.realTimes.size();
}
void DropStaleTimes() {
  auto& s = S();
  if (!TooManyStaleTimes(s)) return;
  for (auto* heap : {&s.scaledTimes, &s.realTimes}) {
    std::erase_if(*heap, [&s](const Timed& t) { return Stale(s, t.wait); });
    std::make_heap(heap->begin(), heap->end(), LaterWake);
  }
  s.staleTimes = 0;
  NoteWake(s);
}

// The waits for the next frame made since the last frame phase join `live` in start order.
void JoinLive(Scheduler& s) {
  auto& due = s.nextFrame.due;
  SortLive(s, due, s.nextFrame.dueSorted);
  if (due.empty()) return;
  auto& live = s.live;
  if (!live.empty() && (Stale(s, live.back()) || SeqOf(s, live.back()) > SeqOf(s, due.front()))) {
    SortLive(s, live, true);
    s.merged.clear();
    std::merge(live.begin(), live.end(), due.begin(), due.end(), std::back_inserter(s.merged),
               [&s](const Wait& a, const Wait& b) { return SeqOf(s, a) < SeqOf(s, b); });
    live.swap(s.merged);
  } else {
    live.insert(live.end(), due.begin(), due.end());  // the common case: routines started since
  }
  due.clear();
}

// Whether the frame phase has nothing but `live` to resume (and no list to move along).
inline bool OnlyLive(const Scheduler& s, const WorldState& w) {
  return (w.time < s.scaledGate) & (w.realtime < s.realGate);
}

// A phase marks itself running (after it has marked itself run, the frame's or the fixed step's):
// a frame stepped from inside a routine's step runs no routines, the outer phase is resuming them.
void EndPhase(Scheduler& s) {
  s.inPhase = false;
  if (!s.ended.empty()) RoutineScheduler::RecycleEnded();
}

// Runs the batch of a fixed step or an end of frame: every wait due then, in start order.
void RunList(Scheduler& s, WaitList& list) {
  if (list.empty()) return;
  const bool sorted = list.Take(s.batch);
  SortLive(s, s.batch, sorted);
  RoutineScheduler::RunBatch(s);
}

}  // namespace

namespace detail {

void RunFixedStepRoutines() {
  auto& s = S();
  if (s.inPhase) return;
  const auto& w = W();
  s.fixedPhase = w.fixedStepCount;
  s.inPhase = true;
  RunList(s, s.fixedStep);
  EndPhase(s);
}

namespace {
// The frame phase when it has more than `live` to resume.
[[gnu::noinline]] void RunFrameRoutinesFully(Scheduler& s, const WorldState& w) {
  s.liveChanged = false;  // the walk below checks every entry; what ends meanwhile sets it again
  JoinLive(s);
  auto& nf = s.nextFrame;
  nf.due.swap(nf.after);  // made before this phase: due at the next one
  nf.dueSorted = std::exchange(nf.afterSorted, true);
  DropStaleTimes();
  s.extra.clear();
  PopDueTimes(s.scaledTimes, w.time, w.frameCount);
  PopDueTimes(s.realTimes, w.realtime, w.frameCount);
  // Every condition and operation is due for a look, at its turn.
  s.polled.Take(s.batch);
  s.extra.insert(s.extra.end(), s.batch.begin(), s.batch.end());
  s.batch.clear();
  SortLive(s, s.extra, s.extra.size() < 2);
  RoutineScheduler::Walk<true>(s, 0, 0);
  s.extra.clear();
  s.sideWork = !s.nextFrame.empty() || !s.polled.empty() || TooManyStaleTimes(s);
  NoteWake(s);
}
}  // namespace

void RunFrameRoutines() {
  auto& s = S();
  const auto& w = W();
  if (s.inPhase) [[unlikely]]
    return;
  s.framePhase = w.frameCount;
  s.inPhase = true;
  if (OnlyLive(s, w)) [[likely]] {
    RoutineScheduler::WalkLive(s);
    s.inPhase = false;
    // Every ended routine waiting to be recycled left `liveChanged` set (see RecycleEnded).
    if (s.liveChanged) [[unlikely]]
      RoutineScheduler::RecycleEnded();
    return;
  }
  RunFrameRoutinesFully(s, w);
  EndPhase(s);
}

void RunEndOfFrameRoutines() {
  auto& s = S();
  if (s.inPhase) return;
  s.inPhase = true;
  // Every routine waiting for the end of the frame, whenever it yielded; those that yield it again
  // now wait for the next frame's end.
  RunList(s, s.endOfFrame);
  EndPhase(s);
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
  if (!s.inPhase) s.live.clear();  // else the phase walking it drops the waits, stale now
  s.scaledTimes.clear();
  s.realTimes.clear();
  s.staleTimes = 0;
  s.sideWork = false;
  NoteWake(s);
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
