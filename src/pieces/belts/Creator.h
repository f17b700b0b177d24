#pragma once
// The view of a creator cell, on the cell's FRONT layer: a body and a handle that spins once for every
// piece the creator makes, at most one turn at a time.
#include "engine/Panel.h"

namespace rt {
class Transform;
}

class Creator : public Panel {
  RT_COMPONENT(Creator, Panel, "Puzzle.Creator")

 public:
  static constexpr float kSpinSeconds = 0.5f;
  // The part that spins; may be absent (then nothing moves).
  rt::Transform* handle = nullptr;

  // One full turn of the handle about its z axis, in-out quintic; dropped while a turn plays.
  void Spin();
  // Back upright, so a reused view starts unturned.
  void Reset() override;
};
