/*
 * Checks how rt::Log hands lines to its callbacks. LogCapture records what arrives, and the tests
 * compare it with what was logged, first from one thread and then from four. Two tests register a
 * callback of their own to cover removal: from inside the running callback it must return at once,
 * while from another thread it must wait until the running call ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "runtime/Log.h"

namespace {

TEST(Log, CallbacksReceiveEveryLineWithItsType) {
  rt::LogCapture capture;
  rt::Log::Info("hello");
  rt::Log::Warning("careful");
  rt::Log::Error("broken");
  rt::Log::Exception("std::runtime_error: boom", "at step");
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].type, rt::LogType::Log);
  EXPECT_EQ(lines[1].type, rt::LogType::Warning);
  EXPECT_EQ(lines[2].type, rt::LogType::Error);
  EXPECT_EQ(lines[3].type, rt::LogType::Exception);
  EXPECT_EQ(lines[3].stack, "at step");
}

TEST(Log, CallbackMayUnsubscribeAndLogFromInsideACallback) {
  rt::LogCapture capture;
  int id = 0;
  int calls = 0;
  // The lambda takes id by reference because AddCallback returns it only after the lambda is
  // built. "first" raises calls to 1 and removes the callback, so neither "nested" nor "second"
  // reaches it, while capture still gets both.
  id = rt::Log::AddCallback([&](const std::string& text, const std::string&, rt::LogType) {
    ++calls;
    if (text == "first") {
      rt::Log::RemoveCallback(id);
      rt::Log::Info("nested");
    }
  });
  rt::Log::Info("first");
  rt::Log::Info("second");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(capture.Count("nested"), 1);
  EXPECT_EQ(capture.Count("second"), 1);
}

TEST(Log, LinesFromSeveralThreadsAllArrive) {
  rt::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) rt::Log::Info("threaded");
    });
  for (auto& t : threads) t.join();
  // 4 threads of 100 lines give 400; the joins above make sure all are logged before counting.
  EXPECT_EQ(capture.Count(rt::LogType::Log, "threaded"), 400);
}

// A capture destroyed while another thread is inside its callback: the removal waits for that call,
// so the callback never runs on a destroyed capture (a worker thread's late log line corrupted the
// heap this way).
TEST(Log, RemovingACallbackWaitsForItsCallOnAnotherThread) {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> inside{false}, removed{false};
  const int id = rt::Log::AddCallback([&, released](const std::string& text, const std::string&, rt::LogType) {
    // Other lines must leave here, since a second set_value on the same promise throws.
    if (text != "from the worker") return;
    inside = true;
    entered.set_value();
    released.wait();
    inside = false;
  });
  std::thread worker([] { rt::Log::Info("from the worker"); });
  entered.get_future().wait();
  std::thread remover([&] {
    rt::Log::RemoveCallback(id);
    removed = true;
    EXPECT_FALSE(inside);
  });
  // Gives the remover time to reach RemoveCallback; a removal that did not wait would set removed
  // by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(removed);  // still inside the call
  // Must come before the joins: the worker waits on this promise, and the remover waits on the
  // worker's call.
  release.set_value();
  worker.join();
  remover.join();
  EXPECT_TRUE(removed);
}

}  // namespace
