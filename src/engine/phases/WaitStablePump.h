#pragma once
// A phase that waits at least MinWaitTime and then for a settled board before the idle phase. The
// controller makes and resets it, but no phase leads to it.
#include "engine/phases/GamePump.h"

class WaitStablePump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::WAIT; }
  GamePump* Next() override;
  void ResetPump() override { elapsedTime = 0.f; }

  float MinWaitTime = 0.f;
  float elapsedTime = 0.f;
};
