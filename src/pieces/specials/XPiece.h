#pragma once
// The diagonal special: when fired it hits the four diagonal rays from its cell; paired with a line,
// a bomb or another X special it fires wider patterns. In play it is destroyed like any piece.
#include <vector>

#include "pieces/specials/SpecialPiece.h"
#include "runtime/Routine.h"

class XPiece final : public SpecialPiece {
  RT_COMPONENT(XPiece, SpecialPiece, "Puzzle.XPiece")

 public:
  XPiece();

  float ShowDestroyEffect(GamePiece* gp) override;
  // The four diagonals, then the X beam; counts nothing.
  void PerformPower(GamePiece* gp) override;
  // Takes line specials, bombs and X specials (the line and bomb kinds do not take an X).
  bool IsCombinable(GamePiece* gp, GamePiece* other) override;
  // The routine of the partner's kind; answers startDelay, also when the partner fits none.
  float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) override;
  // A cross or T shape: both runs of 2 or 3 cells, one of them reaching past the other on both sides.
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;

  // Rays only, no beam: UPRIGHT, UPLEFT, DOWNLEFT, DOWNRIGHT; LEFT, RIGHT; UP, DOWN.
  void PerformXPower(Board* bd);
  void PerformHorizontalPower(Board* bd);
  void PerformVerticalPower(Board* bd);
  void DestroyBySequencial(const std::vector<Board*>& list);

  // The combinations round `to`: both pieces leave without their handlers after startDelay, the rays
  // and beams of the pattern fire, and the pair's score shows at `to` once startDelay has passed.
  rt::Routine CoPerformXHorizontalPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformXVerticalPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  // The diagonals from `to`, then from the cells above and below it, each with its own X beam.
  rt::Routine CoPerformXBombPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformXXPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);

 private:
  enum class Pattern { XHorizontal, XVertical, XBomb, XX };
  rt::Routine CoPerformCombination(Board* from, Board* to, GamePiece* gp, GamePiece* other, Pattern pattern);
};
