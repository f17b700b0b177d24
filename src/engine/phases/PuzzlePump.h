#pragma once
// Runs after every resolution: waits until every hit, rocket and flight of the turn has finished, then
// (with the picture-puzzle fragments) awards each picture whose covered cells have all lost their
// shade, and hands over to the candy-jar phase. It keeps the pictures still on the board, which is the
// level's picture count.
#include <utility>
#include <vector>

#include "engine/phases/GamePump.h"

class PuzzlePump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PUZZLE; }
  GamePump* Next() override;
  // Every cell that carries a picture, with the cells its picture covers, in cell order.
  void ResetPump() override;

  std::vector<std::pair<Board*, std::vector<Board*>>> puzzles;
};
