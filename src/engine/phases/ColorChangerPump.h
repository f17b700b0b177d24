#pragma once
// After a moved turn: gives every normal piece on a colour-changer panel a new colour, other than its
// own, and hands over to the penguin phases (which wait for the colour changes to end).
#include "engine/phases/GamePump.h"

class ColorChangerPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::COLORCHANGER; }
  GamePump* Next() override;
  void ResetPump() override {
    transformCount = 0;
    transformed = false;
  }

  int transformCount = 0;
  bool transformed = false;
};
