#pragma once
// The stone: an immovable blocker placed by the level. Its colour index is the level's raw direction
// code (0 none, 1 horizontal, 2 vertical, 3 both): the same-colour run search may pass it only along
// the axes the code names. Line powers stop in front of it; a bomb's area hits it like any cell.
#include "engine/Block.h"
#include "engine/PieceDefinition.h"

class StonePiece : public PieceDefinition {
  RT_COMPONENT(StonePiece, PieceDefinition, "Puzzle.StonePiece")

 public:
  StonePiece();
  // True for a piece of any other kind; a stone's own answer is its direction code.
  bool IsSwitchableHorizontal(GamePiece* gp) override;
  bool IsSwitchableVertical(GamePiece* gp) override;
};

class Stone : public Block {
  RT_COMPONENT(Stone, Block, "Puzzle.Stone")
};
