#pragma once
// Routines: C++20 coroutines that yield wait instructions. Write them as member functions or free
// functions taking inputs by value; never as capturing lambdas (captures die with the lambda).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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
  enum class Kind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedUpdate, Async, Nested, Started };
  Kind kind = Kind::None;
  float seconds = 0.f;
  std::function<bool()> predicate;
  AsyncOperation* async = nullptr;
  std::shared_ptr<AsyncOperation> asyncOwned;
  Coroutine started;
};

class Routine {
 public:
  struct promise_type {
    YieldInstruction current;
    std::coroutine_handle<promise_type> nested;  // owned while the routine waits on it
    std::exception_ptr exception;
    bool heavy = false;  // the last yield set more than the kind and the seconds

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    ~promise_type() {
      if (nested) nested.destroy();
    }

    std::suspend_always yield_value(std::nullptr_t) { return Set(YieldInstruction::Kind::NextFrame); }
    std::suspend_always yield_value(NextFrame) { return Set(YieldInstruction::Kind::NextFrame); }
    std::suspend_always yield_value(WaitForSeconds w) {
      Set(YieldInstruction::Kind::Seconds);
      current.seconds = w.seconds;
      return {};
    }
    std::suspend_always yield_value(WaitForSecondsRealtime w) {
      Set(YieldInstruction::Kind::Realtime);
      current.seconds = w.seconds;
      return {};
    }
    std::suspend_always yield_value(WaitUntil w) {
      Set(YieldInstruction::Kind::Until);
      current.predicate = std::move(w.predicate);
      heavy = true;
      return {};
    }
    std::suspend_always yield_value(WaitWhile w) {
      Set(YieldInstruction::Kind::While);
      current.predicate = std::move(w.predicate);
      heavy = true;
      return {};
    }
    std::suspend_always yield_value(WaitForEndOfFrame) { return Set(YieldInstruction::Kind::EndOfFrame); }
    std::suspend_always yield_value(WaitForFixedUpdate) { return Set(YieldInstruction::Kind::FixedUpdate); }
    std::suspend_always yield_value(AsyncOperation& op) {
      Set(YieldInstruction::Kind::Async);
      current.async = &op;
      heavy = true;
      return {};
    }
    std::suspend_always yield_value(std::shared_ptr<AsyncOperation> op) {
      Set(YieldInstruction::Kind::Async);
      current.async = op.get();
      current.asyncOwned = std::move(op);
      heavy = true;
      return {};
    }
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    std::suspend_always yield_value(std::shared_ptr<Op> op) {
      return yield_value(std::shared_ptr<AsyncOperation>(std::move(op)));
    }
    std::suspend_always yield_value(Routine&& r);
    std::suspend_always yield_value(Coroutine c) {
      Set(YieldInstruction::Kind::Started);
      current.started = c;
      heavy = true;
      return {};
    }

   private:
    // Clears what the last yield set, and only that: a routine that waits for the next frame or a
    // time, yield after yield, pays for no more.
    std::suspend_always Set(YieldInstruction::Kind k) {
      current.kind = k;
      current.seconds = 0.f;
      if (heavy) {
        heavy = false;
        current.predicate = nullptr;
        current.async = nullptr;
        current.asyncOwned.reset();
        current.started = {};
      }
      if (nested) {
        nested.destroy();
        nested = nullptr;
      }
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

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
  const YieldInstruction& Current() const;
  // When the last yield was a nested routine, hands it over (for code that steps routines itself).
  Routine TakeNested();

  Handle release() { return std::exchange(h_, nullptr); }
  explicit Routine(Handle h) : h_(h) {}

 private:
  friend struct RoutineScheduler;  // resumes by the handle, without the enumerator's rethrow
  void Destroy() {
    if (h_) h_.destroy();
    h_ = nullptr;
  }
  Handle h_;
};

inline std::suspend_always Routine::promise_type::yield_value(Routine&& r) {
  Set(YieldInstruction::Kind::Nested);
  nested = r.release();
  return {};
}

}  // namespace rt
