#pragma once
// After a moved turn: notes whether a time bomb on the board has run out (the fail test reads it). The
// note comes with the time-bomb kind; until then the phase passes straight on.
#include "engine/phases/GamePump.h"

class TimebombPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::TIMEBOMB; }
  GamePump* Next() override;
};
