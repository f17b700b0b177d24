#pragma once
// A remote-service task as the routines see it: it ends once, with how it ended and, when it faulted,
// the text of the fault. Ended on the main thread; read from anywhere.
#include <atomic>
#include <mutex>
#include <string>

#include "runtime/vendor/RemoteConfig.h"

class RemoteTask {
 public:
  bool IsCompleted() const { return done_.load(std::memory_order_acquire); }
  bool IsFaulted() const { return IsCompleted() && outcome() == rt::vendor::TaskOutcome::Faulted; }
  rt::vendor::TaskOutcome outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
  }
  std::string error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  // The first end counts; later ones are ignored.
  void Complete(rt::vendor::TaskOutcome outcome, std::string error = {}) {
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed)) return;
    outcome_ = outcome;
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> done_{false};
  rt::vendor::TaskOutcome outcome_ = rt::vendor::TaskOutcome::Completed;
  std::string error_;
};
