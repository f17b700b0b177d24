#pragma once
// Where the service clients deliver their answers. The real clients answer some calls on a thread of
// their own (analytics readiness, messaging, remote configuration, ad loads): ServiceThread stands in
// for it. Others answer on the main thread in a later frame (store, social, matches, ad playback):
// MainThreadCalls runs those at the start of the next frame.
#include <functional>

namespace rt::vendor {

class ServiceThread {
 public:
  // Runs the task on the service thread, after every task posted before it.
  static void Post(std::function<void()> task);
  // Blocks until every task posted so far has run (tests; a no-op on the service thread itself).
  static void Drain();
  static bool IsCurrent();
};

class MainThreadCalls {
 public:
  // From any thread: runs on the main thread in the next frame's input phase, in posting order.
  static void Post(std::function<void()> call);
  // Runs what is due now (the frame does this; tests may too).
  static void RunPending();
  // Hooks the runner into the frame. Frame hooks belong to the main thread, so the clients call this
  // from the main thread (the registry and both Post operations do); elsewhere it does nothing.
  static void Attach();
  // Tests: drops every pending call.
  static void Clear();
};

}  // namespace rt::vendor
