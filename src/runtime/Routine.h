#pragma once
// Routines: C++20 coroutines that yield wait instructions. Write them as member functions or free
// functions taking inputs by value; never as capturing lambdas (captures die with the lambda).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/AsyncOperation.h"

namespace rt {

class Routine;
class Behaviour;

struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

struct RoutineScheduler;

// A handle to a started routine; empty when the start was refused. Yielding it waits for that routine:
// the waiter resumes in the frame the routine ends (at once when it ends by returning, as a nested
// routine's parent does; at the next routine phase when it is stopped).
class Coroutine {
 public:
  Coroutine() = default;
  bool IsRunning() const;
  explicit operator bool() const { return generation_ != 0; }

 private:
  friend class Behaviour;
  friend struct RoutineScheduler;
  // The routine's place in the scheduler and which of that place's routines it is: a place is reused
  // once its routine ended, under a new generation.
  Coroutine(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// What a routine last yielded.
struct YieldInstruction {
  enum class Kind : std::uint8_t { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedUpdate, Async, Nested, Started };
  Kind kind = Kind::None;
  float seconds = 0.f;
  std::function<bool()> predicate;
  AsyncOperation* async = nullptr;
  std::shared_ptr<AsyncOperation> asyncOwned;
  Coroutine started;
};

namespace detail {
// Coroutine frames (and the rarely needed part of a routine's state) come from free lists by size,
// kept per thread: starting and ending routines costs no trip to the heap once warm, and the frames
// of routines started together lie together in memory.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What a routine yielded beyond a kind and a time, made on the first yield that needs it (or the
  // first look through Current(), or an exception) and kept for the routine's life. Out of the frame,
  // so a routine that only waits for frames or times keeps a frame as small as a bare coroutine's.
  struct Extra {
    YieldInstruction current;  // what Current() hands out; its kind and seconds are copied in then
    Handle nested;             // owned while the routine waits on it
    std::exception_ptr exception;
    bool heavy = false;  // a yield set more than the kind and the seconds
    bool fresh = false;  // ... and it is the last one, made in the step that just returned
    ~Extra() {
      if (nested) Dispose(nested);
    }
    static void* operator new(std::size_t n) { return detail::AllocateFrame(n); }
    static void operator delete(void* p, std::size_t n) noexcept { detail::FreeFrame(p, n); }
  };

  // Plain data with no destructor (what it owns goes through Dispose), so that resuming a routine
  // runs no more code than resuming a bare coroutine.
  struct promise_type {
    // First: a yield stores it with the kind in one store, and the scheduler's read of it after the
    // step starts where that store starts, which every processor hands on without waiting.
    bool again = false;  // the last step waits for the next frame and nothing else: the scheduler's quick case
    YieldInstruction::Kind kind = YieldInstruction::Kind::None;
    bool failed = false;  // an exception escaped the step (it waits in the extra part, memory allowing)
    float seconds = 0.f;  // set by the timed yields alone, and read only after one
    Extra* extra = nullptr;

    static void* operator new(std::size_t n) { return detail::AllocateFrame(n); }
    static void operator delete(void* p, std::size_t n) noexcept { detail::FreeFrame(p, n); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      again = false;
      return {};
    }
    void return_void() {}
    void unhandled_exception() noexcept {
      again = false;
      failed = true;
      try {
        MakeExtra().exception = std::current_exception();
      } catch (...) {  // out of memory: the step failed, for a reason no longer known
      }
    }
    // The exception that escaped the last step, if one did (null when it could not be kept).
    std::exception_ptr TakeException() {
      failed = false;
      return extra ? std::exchange(extra->exception, nullptr) : nullptr;
    }

    std::suspend_always yield_value(std::nullptr_t) { return Set(YieldInstruction::Kind::NextFrame); }
    std::suspend_always yield_value(NextFrame) { return Set(YieldInstruction::Kind::NextFrame); }
    std::suspend_always yield_value(WaitForSeconds w) {
      Set(YieldInstruction::Kind::Seconds);
      seconds = w.seconds;
      return {};
    }
    std::suspend_always yield_value(WaitForSecondsRealtime w) {
      Set(YieldInstruction::Kind::Realtime);
      seconds = w.seconds;
      return {};
    }
    std::suspend_always yield_value(WaitUntil w) {
      Heavy(YieldInstruction::Kind::Until).predicate = std::move(w.predicate);
      return {};
    }
    std::suspend_always yield_value(WaitWhile w) {
      Heavy(YieldInstruction::Kind::While).predicate = std::move(w.predicate);
      return {};
    }
    std::suspend_always yield_value(WaitForEndOfFrame) { return Set(YieldInstruction::Kind::EndOfFrame); }
    std::suspend_always yield_value(WaitForFixedUpdate) { return Set(YieldInstruction::Kind::FixedUpdate); }
    std::suspend_always yield_value(AsyncOperation& op) {
      Heavy(YieldInstruction::Kind::Async).async = &op;
      return {};
    }
    std::suspend_always yield_value(std::shared_ptr<AsyncOperation> op) {
      YieldInstruction& cur = Heavy(YieldInstruction::Kind::Async);
      cur.async = op.get();
      cur.asyncOwned = std::move(op);
      return {};
    }
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    std::suspend_always yield_value(std::shared_ptr<Op> op) {
      return yield_value(std::shared_ptr<AsyncOperation>(std::move(op)));
    }
    std::suspend_always yield_value(Routine&& r) {
      Set(YieldInstruction::Kind::Nested);
      Extra& x = MakeExtra();
      Relax(x);
      x.nested = r.release();
      x.fresh = true;
      return {};
    }
    std::suspend_always yield_value(Coroutine c) {
      Heavy(YieldInstruction::Kind::Started).started = c;
      return {};
    }

    Extra& MakeExtra() {
      if (!extra) extra = new Extra;
      return *extra;
    }
    // Whoever resumes the routine calls this once the step has returned: what an earlier yield left
    // in the extra part (a predicate and its captures, an operation, a handle, a nested routine not
    // taken) goes unless the step's own yield made it. A light yield then costs the routine nothing
    // but its stores, which keeps the step as cheap as a bare coroutine's.
    void Settle() {
      if (extra) [[unlikely]]
        SettleExtra(*extra);
    }
    // Drops what the last yield set beyond its kind (its wait is over).
    void Relax() {
      if (extra) Relax(*extra);
    }

   private:
    std::suspend_always Set(YieldInstruction::Kind k) {
      kind = k;
      again = k == YieldInstruction::Kind::NextFrame;
      return {};
    }
    YieldInstruction& Heavy(YieldInstruction::Kind k) {
      Set(k);
      Extra& x = MakeExtra();
      Relax(x);
      x.heavy = x.fresh = true;
      return x.current;
    }
    static void SettleExtra(Extra& x);
    static void Relax(Extra& x);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Enumerator access: runs one step; false once the routine has ended. An exception escaping the
  // step is rethrown here (the scheduler logs it and ends the routine).
  bool MoveNext();
  // The last yielded instruction; the reference holds until the routine is destroyed (its contents
  // until the next step).
  const YieldInstruction& Current() const;
  // When the last yield was a nested routine, hands it over (for code that steps routines itself).
  Routine TakeNested();

  Handle release() { return std::exchange(h_, nullptr); }
  explicit Routine(Handle h) : h_(h) {}
  // Frees a routine's frame and what its promise owns; the one way a frame is destroyed.
  static void Dispose(Handle h) noexcept {
    Extra* x = h.promise().extra;
    h.destroy();
    delete x;
  }

 private:
  friend struct RoutineScheduler;  // resumes by the handle, without the enumerator's rethrow
  void Destroy() {
    if (h_) Dispose(h_);
    h_ = nullptr;
  }
  Handle h_;
};

}  // namespace rt
