#pragma once
// A first-in-first-out queue of actions, filled from any thread and drained on the main thread. Each
// enqueue and each removal takes the lock; the removed action runs outside it.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace Pallomir {

class ActionQueue {
 public:
  using Action = std::function<void()>;

  void Enqueue(Action action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  // The oldest entry (which may be an empty action), or none when the queue is empty.
  std::optional<Action> TryDequeue() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    Action a = std::move(queue_.front());
    queue_.pop_front();
    return a;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
  }

  // False once the component draining it is gone.
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }
  void Close() { open_.store(false, std::memory_order_release); }

 private:
  mutable std::mutex mutex_;
  std::deque<Action> queue_;
  std::atomic<bool> open_{true};
};

// Runs one queued action; an exception it throws is written to the engine log and the drain goes on.
void RunQueuedAction(const ActionQueue::Action& action, const char* queueName);

}  // namespace Pallomir
