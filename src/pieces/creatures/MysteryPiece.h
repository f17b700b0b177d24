#pragma once
// The mystery piece: a coloured piece with a surprise inside. Once its destroy has finished, its empty
// cell turns into one of sixteen outcomes (snow, a snowman, a colour changer, a lock or a cage panel, a
// doughnut, a time bomb, a rocket or a normal piece), drawn by the level's weights. An outcome that
// would feed a goal the player has already completed is never drawn, and a cell whose panel is not a
// basic panel only ever gets a piece.
#include <array>

#include "engine/PieceDefinition.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

class MysteryPiece : public SpawningPiece {
  RT_COMPONENT(MysteryPiece, SpawningPiece, "Puzzle.MysteryPiece")

 public:
  static constexpr int kOutcomes = 16;
  static constexpr int kNothing = -1;
  // Weights are read within 0..kMaxWeight, so the sum stays inside what the seeded draw covers.
  static constexpr int kMaxWeight = 1000;
  // Redraws for a cell that takes no panel before it is left empty.
  static constexpr int kMaxRedraws = 1000;

  struct Outcome {
    bool panel = false;
    int code = 0;        // a Data::PanelCode or Data::PieceCode
    int durability = -1;
  };
  static const Outcome& OutcomeOf(int index);
  static bool IsPanelOutcome(int index) { return index >= 0 && index < kOutcomes && OutcomeOf(index).panel; }

  MysteryPiece();
  // destroyScore, plus the shaded floor.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // A puff of "SmokeEffect" at the piece.
  float ShowDestroyEffect(GamePiece* gp) override;
  void OnPieceDestroyed(Board* bd, int prevColor) override;

  // The outcomes excluded now: those of the level's goals that are complete.
  std::array<bool, kOutcomes> ExcludedOutcomes() const;
  // The level's weights as drawn: clamped into 0..kMaxWeight, excluded outcomes 0 (faults logged once).
  std::array<int, kOutcomes> Weights() const;
  // An outcome index drawn by the weights, or kNothing when no outcome has a weight.
  int GetMysteryConversionCaseIndex() const;
  // What the emptied cell becomes.
  void ConvertMysteryAfterDestroyed(Board* bd);
};

class Mystery : public SpawnedBlock {
  RT_COMPONENT(Mystery, SpawnedBlock, "Puzzle.Mystery")

 public:
  Mystery() { countAs = Data::PieceCode::MysteryPiece; }
};
