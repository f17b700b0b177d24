#pragma once
// Entered when moves or time ran out or a time bomb exploded: closes play (FINAL) and ends the level
// with the matching reason; it stays until the level is OVER.
#include "engine/phases/GamePump.h"

class FailPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::FAIL; }
  GamePump* Next() override;
};
