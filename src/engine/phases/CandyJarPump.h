#pragma once
// Explodes at most one ready candy jar per pass and waits for its explosion before the drop phase. The
// jars come with the candy-jar panel; until then the phase passes straight on.
#include "engine/phases/GamePump.h"

class CandyJarPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::CANDYJAR; }
  GamePump* Next() override;
};
