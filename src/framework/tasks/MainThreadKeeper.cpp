/*
 * Keeps the queue in a function-local static, so AddQueue works before a keeper component exists;
 * Update drains it and the registered reset empties it.
 */
#include "framework/tasks/MainThreadKeeper.h"

#include "runtime/Reset.h"

namespace Pallomir {

ActionQueue& MainThreadKeeper::actionQueue() {
  static ActionQueue queue;
  return queue;
}

const bool MainThreadKeeper::kReset =
    rt::RegisterReset(rt::Layer::Framework, "MainThreadKeeper", [] { actionQueue().Clear(); });

void MainThreadKeeper::AddQueue(std::function<void()> action) { actionQueue().Enqueue(std::move(action)); }

void MainThreadKeeper::Update() {
  ActionQueue& queue = actionQueue();
  // Counted once: if the first of 3 entries adds another, 3 run and the fourth stays.
  size_t n = queue.Count();
  for (size_t i = 0; i < n; ++i) {
    auto action = queue.TryDequeue();
    // An action that clears the queue leaves fewer than n entries.
    if (!action) break;
    if (*action) RunQueuedAction(*action, "MainThreadKeeper");  // an empty entry is skipped silently
  }
}

}  // namespace Pallomir
