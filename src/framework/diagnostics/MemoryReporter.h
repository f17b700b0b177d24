#pragma once
// A memory-pressure listener the native plugin calls; nothing in the game starts it.
#include <memory>

#include "runtime/android/Java.h"

namespace Pallomir {

class MemoryReporter : public rt::android::JavaProxy {
 public:
  MemoryReporter();
  static void StartReporting();
  static void onTrimMemory(int level, int pss);
  static std::shared_ptr<MemoryReporter> Current() { return mr; }
  // rt::ResetAll: no listener.
  static const bool kReset;

 private:
  inline static std::shared_ptr<MemoryReporter> mr;
};

}  // namespace Pallomir
