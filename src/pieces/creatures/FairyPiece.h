#pragma once
// The fairy: the collectible of a fairy level, a coloured piece the level spawns (up to the fairies it
// asks for, counting those collected and those standing) and that counts as collected whenever it is
// destroyed, by a link or by any hit.
#include "engine/PieceDefinition.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

namespace rt {
class Animator;
}

class FairyPiece : public SpawningPiece {
  RT_COMPONENT(FairyPiece, SpawningPiece, "Puzzle.FairyPiece")

 public:
  FairyPiece();
  // Counts the fairy and reports those still to collect (never below 0); scores with the shaded floor.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // The burst in the fairy's colour.
  float ShowDestroyEffect(GamePiece* gp) override;
};

class Fairy : public SpawnedBlock {
  RT_COMPONENT(Fairy, SpawnedBlock, "Puzzle.Fairy")

 public:
  Fairy() { countAs = Data::PieceCode::FairyPiece; }
  // The wings' flutter.
  rt::Animator* fairy = nullptr;
  void StartAnimator();
  void StopAnimator();
};

// The fairy that flies off when collected, with its sparkle hidden until it is shown.
class GainedFairy : public QVRecycler {
  RT_COMPONENT(GainedFairy, QVRecycler, "Puzzle.GainedFairy")

 public:
  rt::GameObject* effect = nullptr;
  void Reset() override;
};
