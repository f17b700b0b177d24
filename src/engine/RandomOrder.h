#pragma once
// Visits the indices 0 .. count - 1 once each in random order until the action answers false. The
// draws go through the game's seeded generator (QVTool::Rand), so a level's seed decides the order.
#include <vector>

#include "framework/util/QVTool.h"

namespace RandomOrder {

template <class Action>
void Visit(int count, Action&& action) {
  // One list kept for every visit: a visit that runs inside another's action takes a fresh one.
  static std::vector<int> kept;
  static bool inUse = false;
  std::vector<int> own;
  std::vector<int>& left = inUse ? own : kept;
  const bool outer = !inUse;
  inUse = true;
  struct Release {
    bool outer;
    ~Release() {
      if (outer) inUse = false;
    }
  } release{outer};
  left.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
  for (int i = 0; i < count; ++i) left[static_cast<size_t>(i)] = i;
  while (!left.empty()) {
    const size_t k = static_cast<size_t>(QVCommon::QVTool::Rand(0, static_cast<int>(left.size())));
    const int index = left[k < left.size() ? k : 0];
    left.erase(left.begin() + static_cast<long>(k < left.size() ? k : 0));
    if (!action(index)) return;
  }
}

}  // namespace RandomOrder
