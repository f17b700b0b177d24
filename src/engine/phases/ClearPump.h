#pragma once
// Entered when the level's goals are met: closes play (FINAL) and starts bonus time; during bonus time
// every end decision comes back here and goes straight on to the drop phase.
#include "engine/phases/GamePump.h"

class ClearPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::CLEAR; }
  GamePump* Next() override;
};
