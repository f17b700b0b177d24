#pragma once
// The penguin: a coloured creature that links like a piece of its colour. The penguin phases of the
// turn loop spawn penguins on the level's spawn cells and let each climb one cell per moved turn; one
// with nothing above it becomes a normal piece of its colour. Destroying a penguin, by any cause,
// collects it for the penguin goal.
#include <string>
#include <vector>

#include "engine/Block.h"
#include "engine/PieceDefinition.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/CountedView.h"

namespace rt {
class SpriteRenderer;
}

class PenguinPiece : public PieceDefinition {
  RT_COMPONENT(PenguinPiece, PieceDefinition, "Puzzle.PenguinPiece")

 public:
  PenguinPiece();
  // Counts the penguin, reports the penguins still to collect (never below 0) and, on a penguin level,
  // flies it to its goal icon; scores with the shaded floor.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // The burst in the penguin's colour while the view shrinks away.
  float ShowDestroyEffect(GamePiece* gp) override;
};

// The penguin's view. Its count of views shown is the penguins on the board, which caps the spawns.
class Penguin : public CountedView<Block, Penguin> {
  RT_COMPONENT(Penguin, Block, "Puzzle.Penguin")
};

// The penguin that flies to the goal icon, dressed in the collected penguin's colour.
class GainedPenguin : public QVRecycler {
  RT_COMPONENT(GainedPenguin, QVRecycler, "Puzzle.GainedPenguin")

 public:
  rt::SpriteRenderer* body = nullptr;
  rt::SpriteRenderer* wingR = nullptr;
  rt::SpriteRenderer* wingL = nullptr;
  // The atlas and the sprite names, by colour index.
  std::string atlas;
  std::vector<std::string> bodySprites;
  std::vector<std::string> wingSprites;

  // A colour outside the arrays keeps the sprites shown.
  void ResetSprite(int colorIndex);
};

// The burst of a piece in its colour at its view, and the view shrinking to nothing over `seconds`
// (the creatures' destroy effect).
void CrashAndShrink(GamePiece* gp, float seconds);
