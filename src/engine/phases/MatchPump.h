#pragma once
// Resolves the link the player released: once the board has settled it takes the linked cells in the
// order of drawing and hands the turn on. The resolution itself (the token the link earns, the
// packages it feeds, the hits with their rising delay and score, the sound and the splash) comes with
// the match resolution and is filled in at ResolveLink.
#include <vector>

#include "engine/phases/GamePump.h"

class MatchPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::MATCH; }
  GamePump* Next() override;

 private:
  void ResolveLink(const std::vector<Board*>& link);
  std::vector<Board*> link_;
};
