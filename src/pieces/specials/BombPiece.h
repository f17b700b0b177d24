#pragma once
// The bomb special: when fired it hits every cell within a square radius round it; with a line
// special it hits its 3 × 3 area and three-cell-wide bands along its row and column, with another
// bomb the 5 × 5 area. In play it is destroyed like any piece, and its destruction sends a shock wave
// through the views round it. BombEffect is the kind's pooled flash.
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/Routine.h"

namespace rt {
class Animator;
}

class BombPiece final : public SpecialPiece {
  RT_COMPONENT(BombPiece, SpecialPiece, "Puzzle.BombPiece")

 public:
  // The shock wave of a destroyed bomb.
  static constexpr float kShockRadius = 5.f;
  static constexpr float kShockForce = 1.f;
  static constexpr float kShockSeconds = 0.5f;

  BombPiece();

  // The shock wave from its cell first, then the score (with the shaded floor).
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  void OnPieceDestroyed(Board* bd, int prevColor) override;
  // Shows nothing; the view still stays effectTime.
  float ShowDestroyEffect(GamePiece* gp) override;
  // The blast of radius 1; counts B.
  void PerformPower(GamePiece* gp) override;
  // Takes line specials and bombs.
  bool IsCombinable(GamePiece* gp, GamePiece* other) override;
  // With a line special the line bomb (counts B, L, LB), with a bomb the 5 × 5 blast (B, B, BB);
  // answers startDelay in every case.
  float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) override;
  // Needs both runs of 2 cells or more.
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;

  // Every cell at a square distance 1 … radius from bd, all at startDelay.
  void PerformBombPower(Board* bd, int radius);
  // Bands through bd: the nearest cell of each ray is passed over, the next at startDelay +
  // sequenceDelay and so on; a stone ends a ray before itself, spiral snow after its hit.
  void PerformHorizontalPower(Board* bd);
  void PerformVerticalPower(Board* bd);
  // The 3 × 3 blast and the six bands through bd and its four neighbours.
  void PerformLineBombPower(Board* bd);
  void DestroyBySequencial(const std::vector<Board*>& list, float start, float step, bool isLiner, int ignoreCount);

  enum class Pattern { LineBomb, BombBomb };
  rt::Routine CoPerformCombination(Board* from, Board* to, GamePiece* gp, GamePiece* other, Pattern pattern);
};

// The flash of a bomb (no operation of the game shows it yet).
class BombEffect final : public QVRecycler {
  RT_COMPONENT(BombEffect, QVRecycler, "Puzzle.BombEffect")

 public:
  static constexpr const char* kState = "effect_jewel_bomb";
  rt::Animator* effect = nullptr;

  // At the piece's cell; back to the pool startDelay + 0.4 s later.
  void ShowEffect(GamePiece* gp, float startDelay);
  void Recycle();
};
