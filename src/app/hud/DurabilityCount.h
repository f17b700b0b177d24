#pragma once
// The number label of a piece view that takes several hits (a package shows the hits it still needs).
// The package kind sets it through the play overlay; views without the component get one on first use,
// bound to their text child "Count".
#include "runtime/Behaviour.h"

namespace rt::tk {
class TextMesh;
}

class DurabilityCount : public rt::Behaviour {
  RT_COMPONENT(DurabilityCount, rt::Behaviour, "DurabilityCount")

 public:
  DurabilityCount() = default;

  // May be unset: then only the count is kept.
  rt::tk::TextMesh* durabilityCount = nullptr;

  // count := count; the label shows max(count, 0).
  void SetCount(int count);
  // The same, the label changing `delay` seconds later.
  void SetCount(int count, float delay);
  int GetCount() const { return count_; }

  // The view's component, added (and bound to its text child "Count") when missing; null without a view.
  static DurabilityCount* On(rt::GameObject* view);

 private:
  int count_ = 0;
};
