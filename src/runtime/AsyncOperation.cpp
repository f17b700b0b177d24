/*
 * Delivers completion callbacks on the polling thread for work that may finish on another.
 * OnCompleted puts an unfinished operation in the shared Watched list, Finish sets the flag, and
 * the next PollWatched runs the callbacks and lets the operation go.
 */
#include "runtime/AsyncOperation.h"

#include <utility>

#include "runtime/Reset.h"

namespace rt {
namespace {
std::vector<std::shared_ptr<AsyncOperation>>& Watched() {
  static std::vector<std::shared_ptr<AsyncOperation>> watched;
  return watched;
}
const bool kReset = RegisterReset(Layer::Runtime, "AsyncOperation", [] { Watched().clear(); });
}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (isDone()) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
  // Only the first callback adds the operation, so it is listed once. An operation that finishes
  // just before this line is still caught by the next poll.
  if (callbacks_.size() == 1) Watched().push_back(shared_from_this());
}

void AsyncOperation::Finish() {
  // Progress is stored before done, so a reader that sees done also sees 1.
  progress_.store(1.f, std::memory_order_release);
  done_.store(true, std::memory_order_release);
}

void AsyncOperation::PollWatched() {
  auto& watched = Watched();
  for (size_t i = 0; i < watched.size();) {
    auto op = watched[i];
    if (!op->isDone()) {
      ++i;
      continue;
    }
    // Removed before its callbacks run, since they may watch further operations and change the
    // list. The index stays put because the next entry has moved into this slot; the local op
    // keeps the operation alive.
    watched.erase(watched.begin() + static_cast<long>(i));
    auto callbacks = std::exchange(op->callbacks_, {});
    for (auto& cb : callbacks) cb(*op);
  }
}

}  // namespace rt
