#pragma once
// The ordinary coloured piece the player links: it fills and refills the board and counts towards the
// collect-colours goal. Its destroy handler delivers the goal (or flies to a linked package), gains a
// coin for the coin colour while a coin bag is out, and scores, with the shaded floor under it.
#include "engine/PieceDefinition.h"

class NormalPiece : public PieceDefinition {
  RT_COMPONENT(NormalPiece, PieceDefinition, "Puzzle.NormalPiece")

 public:
  // The coin colour while a coin bag is on the board.
  static constexpr int kCoinColor = 5;

  NormalPiece();

  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece* gp) override;
  PieceDefinition* GetSpawnableDefinition(Point pt) override;
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;
  // On a collect-colours level that asks for the colour: counts the piece, and while the goal still
  // asks for more reports what is left and flies the piece to its icon (the chameleon counts so too).
  static void CollectForColourGoal(GameManager* gm, GamePiece* gp, int colorIndex);
};
