#pragma once
// The ghost special. When its power fires, lightning bolts go from the ghost to up to four random
// cells, each of which becomes a bomb of a random colour; once the board has settled those bombs are
// destroyed. In play it is destroyed like any piece, with its score and the ghost picture
// (GhostEffect) rising where it stood.
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/Routine.h"

namespace rt {
class Animator;
class SpriteRenderer;
}  // namespace rt

class GhostPiece final : public SpecialPiece {
  RT_COMPONENT(GhostPiece, SpecialPiece, "Puzzle.GhostPiece")

 public:
  // The most cells one power converts.
  static constexpr int CONVERT_COUNT = 4;
  // The power's waits: before the bolts, and after them before the board is watched.
  static constexpr float kStartSeconds = 0.5f;
  static constexpr float kSettleSeconds = 1.5f;
  static constexpr float kBoltSeconds = 1.f;

  GhostPiece();

  int GetColorIndex() override;
  // The ghost picture where the piece stood; the view goes at once.
  float ShowDestroyEffect(GamePiece* gp) override;
  // Starts PerformGhostPower.
  void PerformPower(GamePiece* gp) override;
  // A matchable partner.
  bool IsCombinable(GamePiece* gp, GamePiece* other) override;
  // The ghost is destroyed (its score and picture), the partner removed at once; answers 2 s.
  float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) override;

  // The cells a power may convert: every other cell on a basic, destroyable or fillable panel that is
  // empty or holds a destroyable piece that is not a ghost, in cell order.
  std::vector<Board*> Candidates(const Board* ghostCell) const;
  // Up to CONVERT_COUNT of the candidates, in a random order (the game's seeded draws).
  static std::vector<Board*> PickTargets(const std::vector<Board*>& candidates);
  rt::Routine PerformGhostPower(GamePiece* gp);
};

// The ghost picture of a destroyed ghost: it grows to twice its size and shows, holds, then shrinks
// and fades; 2.2 s in all, after which it goes back to the pool.
class GhostEffect final : public QVRecycler {
  RT_COMPONENT(GhostEffect, QVRecycler, "Puzzle.GhostEffect")

 public:
  static constexpr float kSeconds = 2.2f;
  rt::SpriteRenderer* sprite = nullptr;
  // Found on the sprite's object when the effect is made.
  rt::Animator* animator = nullptr;

  void Awake() override;
  void Play();
  // The pool's reset, then the picture white and clear at scale 1.
  void Reset() override;
};
