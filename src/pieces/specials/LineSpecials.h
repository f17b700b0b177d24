#pragma once
// The two line specials: when fired, a vertical one hits every cell of its column and a horizontal
// one every cell of its row, outward from its cell one cell after another. Two of them paired fire a
// cross. In play they are destroyed like any piece, with their own score and burst.
#include <vector>

#include "pieces/specials/SpecialPiece.h"
#include "runtime/Routine.h"

class LinePiece : public SpecialPiece {
  RT_COMPONENT(LinePiece, SpecialPiece, "Puzzle.LinePiece")

 public:
  enum class Axis { Vertical, Horizontal };

  // The burst; the vertical special keeps its view effectTime, the horizontal one 0.2 s whatever its
  // effectTime says.
  float ShowDestroyEffect(GamePiece* gp) override;
  // Fires the line of this kind from the piece's cell.
  void PerformPower(GamePiece* gp) override;
  // Pairs with the other line special only (the X and bomb kinds take line specials from their side).
  bool IsCombinable(GamePiece* gp, GamePiece* other) override;
  // Starts the cross centred on `to`; counts L, then LL; answers startDelay.
  float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) override;
  // A vertical special needs a row run (linkX) of 3 or more, a horizontal one a column run (linkY);
  // only the horizontal one swaps a mystery piece out of the way.
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;

  // The beam and the two rays of a column (UP, then DOWN) or a row (LEFT, then RIGHT); counts L.
  void PerformVerticalPower(Board* bd);
  void PerformHorizontalPower(Board* bd);
  // The ray walk with this kind's delays: a stone ends it before itself, spiral snow after its hit.
  void DestroyBySequencial(const std::vector<Board*>& list);
  // The cross: this kind's line from `to`, then the other axis with the partner's colour; both pieces
  // leave without their handlers after startDelay, then the pair's score shows at `to`.
  rt::Routine CoPerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);

  Axis axis() const { return axis_; }

 protected:
  explicit LinePiece(Axis axis);

 private:
  void Rays(Board* bd, Axis along);
  Axis axis_;
};

class VerticalPiece final : public LinePiece {
  RT_COMPONENT(VerticalPiece, LinePiece, "Puzzle.VerticalPiece")

 public:
  VerticalPiece();
};

class HorizontalPiece final : public LinePiece {
  RT_COMPONENT(HorizontalPiece, LinePiece, "Puzzle.HorizontalPiece")

 public:
  HorizontalPiece();
  // The fixed wait of a destroyed horizontal special's view.
  static constexpr float kDestroySeconds = 0.2f;
};
