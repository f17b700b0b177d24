#pragma once
// After a moved turn: lets a snowman spread to one plain neighbour when none was destroyed. The spread
// comes with the snowman panel; until then the phase passes straight on.
#include "engine/phases/GamePump.h"

class SnowmanPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::SNOWMAN; }
  GamePump* Next() override;
};
