#pragma once
// Entered when no link of three is left: starts the controller's shuffle (which holds the state at
// SHUFFLE while it runs) and goes back to the idle phase once the shuffle is over.
#include "engine/phases/GamePump.h"

class ShufflePump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::SHUFFLE; }
  GamePump* Next() override;
  void ResetPump() override { shuffled_ = false; }

 private:
  bool shuffled_ = false;
};
