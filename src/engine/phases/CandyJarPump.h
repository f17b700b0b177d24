#pragma once
// Explodes at most one ready candy jar per pass (the first in cell order that holds every colour) and
// waits for its explosion before the drop phase. Further ready jars explode on later passes. On a
// candy-jar goal level the jar is reported and flies to its goal icon.
#include <vector>

#include "engine/phases/GamePump.h"

class CandyJarPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::CANDYJAR; }
  GamePump* Next() override;
  // Every candy-jar cell, in cell order.
  void ResetPump() override;
  // Explodes the jars chosen in this pass.
  void PerformPower();

  // The jars that have not exploded yet, in cell order.
  std::vector<Board*> jars;
  std::vector<Board*> explodeJars;

 private:
  int explodeCount_ = 0;
  bool exploded_ = false;
  // Grows with every level: the end of an explosion of the level before counts for nothing.
  unsigned epoch_ = 0;
};
