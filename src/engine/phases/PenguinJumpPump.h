#pragma once
// After a moved turn: every penguin climbs one cell, once the board is stable. The jumps come with the
// penguin kind; until then the phase waits for a stable board and passes on.
#include "engine/phases/GamePump.h"

class PenguinJumpPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PENGUIN_JUMP; }
  GamePump* Next() override;
};
