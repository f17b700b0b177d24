#pragma once
// The main-thread queue that callbacks of outside services fill from any thread. Once per frame the
// keeper runs the entries present when the drain begins, oldest first; entries added meanwhile (also by
// the running actions) wait for the next frame.
#include <functional>

#include "framework/tasks/ActionQueue.h"
#include "framework/tasks/SingletonComponent.h"

namespace Pallomir {

class MainThreadKeeper : public SingletonComponent<MainThreadKeeper> {
  RT_COMPONENT(MainThreadKeeper, SingletonComponent<MainThreadKeeper>, "MainThreadKeeper")

 public:
  static void AddQueue(std::function<void()> action);
  // Does nothing; calling it through Instance() makes sure the keeper exists.
  void Initialize() {}

  void Update() override;

 private:
  static ActionQueue& actionQueue();
  static const bool kReset;
};

}  // namespace Pallomir
