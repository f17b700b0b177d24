#pragma once
// The phase between turns. It waits for a settled board, hands a cell that needs a drop check to the
// puzzle phase and an accepted link to the match phase, sends a board without any possible link to the
// shuffle, and shows the hint after suggestionTimer seconds of idle play.
#include "engine/phases/GamePump.h"

class IdlePump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::IDLE; }
  GamePump* Next() override;
  void ResetPump() override;

  // Seconds to the next hint; it survives from turn to turn and stops while the player holds a link,
  // a booster is armed or the hint is showing.
  float idleTime = 0.f;
};
