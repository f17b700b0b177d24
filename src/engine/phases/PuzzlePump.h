#pragma once
// Runs after every resolution and every token the drop phase fires: waits until every hit, rocket and
// flight of the turn has finished, then awards each picture whose covered cells have all lost their
// shade (1000 points, and the picture flies to its goal icon), and hands over to the candy-jar phase.
// It keeps the pictures still on the board, which is the level's picture count.
#include <utility>
#include <vector>

#include "engine/phases/GamePump.h"

class PuzzlePump : public GamePump {
 public:
  static constexpr int kPictureScore = 1000;

  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PUZZLE; }
  GamePump* Next() override;
  // Every cell that carries a picture, with the cells its picture covers, in cell order.
  void ResetPump() override;
  // Awards every picture whose covered cells are all unshaded (one with no covered cell at once).
  void GainPuzzle();

  std::vector<std::pair<Board*, std::vector<Board*>>> puzzles;
};
