#pragma once
// The game module reaches the record registry only through this.
#include "leveldata/ContextPool.h"

namespace Data {

class ContextPoolAdapter {
 public:
  static void LoadAllContext() { ContextPool::LoadAllContext(); }
  static void SaveAllContext() { ContextPool::SaveAllContext(); }
  static void Reset() { ContextPool::Reset(); }
};

}  // namespace Data
