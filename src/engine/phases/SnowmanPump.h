#pragma once
// After a moved turn: when no caramel (snowman) was hit during the turn, one plain neighbour of a
// caramel (a normal piece on a basic cell, up, down, left or right and not cut off by a stick) is
// drawn and becomes a caramel; the phase waits for the spread to land. Either way the count of
// caramel hits starts again from 0.
#include <vector>

#include "engine/phases/GamePump.h"

class SnowmanPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::SNOWMAN; }
  GamePump* Next() override;
  // A new level: no spread of the level before is waited for, and its caramel hits are forgotten.
  void ResetPump() override;
  // The cells a caramel could spread to, each once, in the order found (caramels in cell order, their
  // neighbours top, bottom, left, right).
  std::vector<Board*> Candidates() const;
  // The same into `out` (cleared first).
  void Candidates(std::vector<Board*>& out) const;

 private:
  // The turn's lists, kept from turn to turn.
  std::vector<Board*> candidates_, sides_;
  mutable std::vector<Board*> scratch_;
  int moveCount_ = 0;
  bool moved_ = false;
  unsigned epoch_ = 0;
};
