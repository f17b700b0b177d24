#pragma once
// After a moved turn: moves every piece on every belt one cell along it, once the board is stable. The
// belts come with the conveyor panel; until then the phase waits for a stable board and passes on.
#include "engine/phases/GamePump.h"

class ConveyorPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::CONVEYOR; }
  GamePump* Next() override;
};
