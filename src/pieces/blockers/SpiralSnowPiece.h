#pragma once
// The spiral snow: a colourless obstacle. The ray walks of the line, X and bomb specials stop after
// hitting it (a line-breaker token's rays go on). Once one has been destroyed in a turn, no new one is
// spawned until the turn ends.
#include "engine/PieceDefinition.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

class SpiralSnowPiece : public SpawningPiece {
  RT_COMPONENT(SpiralSnowPiece, SpawningPiece, "Puzzle.SpiralSnowPiece")

 public:
  static constexpr float kCrashSeconds = 0.2f;

  SpiralSnowPiece();
  // Refuses further spiral snow until the end of the turn; the kind's destroyScore.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // "SpiralCrash" at the piece, on its own sorting layer.
  float ShowDestroyEffect(GamePiece* gp) override;
  // A spiral snow was destroyed in this turn (cleared at the end of the turn and by a new level).
  bool DestroyedThisTurn() const { return Counter().refusedThisTurn; }
};

class SpiralSnow : public SpawnedBlock {
  RT_COMPONENT(SpiralSnow, SpawnedBlock, "Puzzle.SpiralSnow")

 public:
  SpiralSnow() { countAs = Data::PieceCode::SpiralSnowPiece; }
};
