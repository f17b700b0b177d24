/*
 * Runs posted tasks one after another on a single background thread, and keeps a second queue of
 * calls that the main thread runs from a frame hook. A task may hand its answer back through
 * MainThreadCalls::Post. Each queue has its own mutex, which is not held while a posted function
 * runs, so such a function may post again without deadlock. Exceptions derived from std::exception
 * are logged and the queue goes on.
 */
#include "runtime/vendor/ServiceThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "runtime/Application.h"
#include "runtime/FrameHooks.h"
#include "runtime/Log.h"

namespace rt::vendor {
namespace {

class Worker {
 public:
  // Lets a running task finish, then joins; tasks still queued are dropped, because Run checks
  // stopping_ before it takes the next one.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Started by the first task, under the lock, so Run cannot look at the queue before that
      // task is in it.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      tasks_.push_back(std::move(task));
      ++posted_;
    }
    wake_.notify_all();
  }
  // Tasks finish in posting order, so a count is enough: with 5 posted and 3 finished it waits for
  // finished_ to reach 5, and tasks posted meanwhile do not lengthen the wait.
  void Drain() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
    long target = posted_;
    done_.wait(lock, [&] { return finished_ >= target || stopping_; });
  }
  bool IsCurrent() {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && std::this_thread::get_id() == thread_.get_id();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      try {
        task();
      } catch (const std::exception& e) {
        Log::Exception(std::string("ServiceThread : ") + e.what());
      }
      lock.lock();
      // Counted after a logged exception too, or Drain would wait forever for a task that threw.
      ++finished_;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> tasks_;
  std::thread thread_;
  long posted_ = 0, finished_ = 0;
  bool stopping_ = false;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

struct Mailbox {
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
};

Mailbox& TheMailbox() {
  static Mailbox box;
  return box;
}

}  // namespace

void MainThreadCalls::Attach() {
  // Tested before the static below, so a call from another thread does not use up the single
  // registration.
  if (!Application::IsMainThread()) return;
  static const bool added = [] {
    FrameHooks::Add(FramePhase::Input, [] { MainThreadCalls::RunPending(); }, FrameOrder::ServiceCalls);
    return true;
  }();
  (void)added;
}

void ServiceThread::Post(std::function<void()> task) {
  MainThreadCalls::Attach();  // whatever the task answers may hop back
  TheWorker().Post(std::move(task));
}
void ServiceThread::Drain() { TheWorker().Drain(); }
bool ServiceThread::IsCurrent() { return TheWorker().IsCurrent(); }

void MainThreadCalls::Post(std::function<void()> call) {
  Attach();
  auto& box = TheMailbox();
  std::lock_guard lock(box.mutex);
  box.calls.push_back(std::move(call));
}

void MainThreadCalls::RunPending() {
  auto& box = TheMailbox();
  {
    // Most frames nothing was posted; an empty deque still takes memory, so none is made then.
    std::lock_guard lock(box.mutex);
    if (box.calls.empty()) return;
  }
  std::deque<std::function<void()>> due;
  {
    std::lock_guard lock(box.mutex);
    due.swap(box.calls);
  }
  // Calls posted while these run wait for the next frame.
  for (auto& call : due) {
    try {
      call();
    } catch (const std::exception& e) {
      Log::Exception(std::string("MainThreadCalls : ") + e.what());
    }
  }
}

void MainThreadCalls::Clear() {
  auto& box = TheMailbox();
  std::lock_guard lock(box.mutex);
  box.calls.clear();
}

}  // namespace rt::vendor
