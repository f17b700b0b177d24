#pragma once
// The rules of a link, as plain functions of the cells: which cell may extend or shorten the link being
// drawn, which edge blockers cut a step, which links can never be a move, what a closed loop encloses,
// and which token a link or a loop earns. The controller's link input and match phase use them; they
// change nothing on the board, so they are tested on laid cells alone.
#include <span>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "framework/util/Point.h"
#include "pieces/specials/LineBreaker.h"

class LinkRules {
 public:
  // The line kind of one step: UP and DOWN Vertical, LEFT and RIGHT Horizontal, UPRIGHT and DOWNLEFT
  // DiagonalRight, UPLEFT and DOWNRIGHT DiagonalLeft, NONE None.
  static LineBreaker::TYPE Orientation(QKV_DIRECTION d);
  static bool IsOrthogonal(QKV_DIRECTION d);

  // The token a line link leaves, by its length n and the step d from its last cell back to the one
  // before: None for n <= 4, a line along d for 5 or 6, Cross (orthogonal d) or X for 7 to 9, All for 10+.
  static LineBreaker::TYPE GetLineBreakerType(std::span<Board* const> link);
  // The token a closed loop arms (the link with each cell once), by n and the step d from its first
  // cell to its last: the line along d for n <= 4, Cross or X for 5 to 7, All for 8 or more.
  static LineBreaker::TYPE GetRoundMatchType(std::span<Board* const> link);

  // Whether entering `t` may extend or shorten the link (loopClosed: the link has closed into a loop).
  static bool CanSelectPiece(std::span<Board* const> link, bool loopClosed, const Board* t);
  // Whether an edge blocker cuts the step from a to its neighbour b (false for one cell or cells that
  // are not neighbours).
  static bool IsBlocked(const Board* a, const Board* b);

  // Whether the link, as its cells hold now, is one that could be drawn: every cell takes a link, and each
  // step goes to a neighbour no edge blocker cuts and that CanSelectPiece allows (the same colour, a cell
  // it may switch away from). A release decided after the board settled checks it again: falls may have
  // changed what its cells hold.
  static bool IsDrawable(std::span<Board* const> link);
  static bool IsAllPackages(std::span<Board* const> cells);
  static bool IsAllJamJar(std::span<Board* const> cells);
  // Only packages, or only jam jars: never a move.
  static bool IsNotMatchable(std::span<Board* const> cells);

  // The cells a closed link encloses, in cell order: not linked, not a hole or an invisible
  // obstruction, and meeting a linked cell straight up, down, left and right before the board's edge.
  // Empty cells count. `link` must be the controller's current link (the cells' walks read it).
  static void EnclosedCells(const GameManager& gm, std::span<Board* const> link, std::vector<Board*>& out);
  // The loop test for the first cell f and the entered cell n: false for 2 cells or fewer, for an n that
  // is neither f nor the last cell next to f, for a link that is not matchable, or when the loop would
  // enclose nothing. True empties `roundMatch`, and when n is f (the loop closes) fills it with the
  // enclosed cells. `scratch` keeps its room between calls.
  static bool IsRoundMatchable(const GameManager& gm, std::span<Board* const> link, const Board* f, const Board* n,
                               std::vector<Board*>& roundMatch, std::vector<Board*>& scratch);
};
