#pragma once
// Pops the touch items under its object in row by row (by world height) each time the object is
// enabled: every item scales up from nothing and settles with a small wobble; items at the height of the
// item before them pop together with it, each new height popIntervalSec later.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"

namespace rt::tw {
class Tween;
}

class ChainPopBuilder : public rt::Behaviour {
  RT_COMPONENT(ChainPopBuilder, rt::Behaviour, "ChainPopBuilder")

 public:
  enum class Y_DIRECTION : int { UP = 0, DOWN = 1 };

  ChainPopBuilder() = default;

  // DOWN pops the highest row first, UP the lowest.
  Y_DIRECTION direction = Y_DIRECTION::DOWN;
  float delaySecOnStart = 0.f;
  float popIntervalSec = 0.03f;
  // Items whose object is named like one of these are left out.
  std::vector<rt::Ref<rt::Transform>> ignoreList;
  // The items in pop order.
  std::vector<rt::Ref<rt::Transform>> items;

  void Awake() override;
  void OnEnable() override;

  void Init();
  void GetUIItem(rt::Transform* item);
  void RemoveItemsByIgnoreList();
  bool IsAscending() const { return direction != Y_DIRECTION::DOWN; }
  void ArrangeItems(bool isAscending);
  bool IsSamePositionWithPrevItem(const rt::Transform* item) const;
  rt::tw::Tween* MakeTweener(rt::Transform* item);
  rt::tw::Tween* AnimateLikePudding(rt::Transform* item);
  rt::Routine AnimateChainPop();
};
