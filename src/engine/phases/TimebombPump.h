#pragma once
// After a moved turn: notes whether a time bomb on the board has run out (a countdown of 0 or less);
// the fail test of the end of the turn reads the note. Never waits.
#include "engine/phases/GamePump.h"

class TimebombPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::TIMEBOMB; }
  GamePump* Next() override;
};
