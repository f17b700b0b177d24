#pragma once
// Something that finishes over several frames (a scene load, an HTTP request). A routine may yield it.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;

  // Read on the main thread; an operation finishing on a worker thread publishes through these atomics.
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  float progress() const { return progress_.load(std::memory_order_acquire); }
  bool allowSceneActivation = true;
  int priority = 0;

  // Called on the main thread in the frame the operation is seen done (at once when already done).
  // The operation must be owned by a shared_ptr; the runtime keeps it alive until then.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  // For implementations, from any thread: completion callbacks then run on the main thread when the
  // runtime next polls watched operations (once per frame, after routines).
  void SetProgress(float p) { progress_.store(p, std::memory_order_release); }
  void Finish();

  // Runs the completion callbacks of every watched operation that is done; called by the frame.
  static void PollWatched();

 private:
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.f};
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace rt
