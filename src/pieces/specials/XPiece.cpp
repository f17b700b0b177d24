/*
 * Fires timed hits along rays from a cell, and turns a cross or T match into the piece that can do
 * so. The power and the combinations meet in DestroyBySequencial, which hands the cells of one
 * direction to HitWalk, while beams are shown separately through PowerBeam. A combination runs as
 * a routine: it reads what it needs from the pair, removes both pieces, fires the rays, waits,
 * then adds the score. Match only tests the shape and leaves the change of the board to
 * BecomeSpecial.
 */
#include "pieces/specials/XPiece.h"

#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"

using Data::PieceCode;
using Shape = PowerBeam::Shape;

XPiece::XPiece() {
  // Scene values of the one instance.
  createScore = 80;
  // Also counts in combinations: two of these pieces together give 60 + 60 = 120 before any shaded
  // floor score.
  destroyScore = 60;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  startDelay = 0.15f;
  sequenceDelay = 0.05f;
  UseColorSkins("XPiece");
}

float XPiece::ShowDestroyEffect(GamePiece* gp) {
  PlayCrash(gp);
  return effectTime;
}

// A piece that stands on no cell fires neither rays nor beam.
void XPiece::PerformPower(GamePiece* gp) {
  Board* bd = gp ? gp->Owner() : nullptr;
  if (!bd) return;
  PerformXPower(bd);
  PowerBeam::Take().Show(Shape::X, bd->Position(), bd->ColorIndex());
}

void XPiece::PerformXPower(Board* bd) {
  if (!bd) return;
  for (QKV_DIRECTION d : {QKV_DIRECTION::UPRIGHT, QKV_DIRECTION::UPLEFT, QKV_DIRECTION::DOWNLEFT, QKV_DIRECTION::DOWNRIGHT})
    DestroyBySequencial(bd->GetBoardsInDirection(d));
}

void XPiece::PerformHorizontalPower(Board* bd) {
  if (!bd) return;
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::LEFT));
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::RIGHT));
}

void XPiece::PerformVerticalPower(Board* bd) {
  if (!bd) return;
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::UP));
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::DOWN));
}

// Every ray starts its own clock, so rays fired together advance in step: with 0.15 and 0.05 the
// first cell is hit after 0.15 s, the third after 0.25 s. No cells are passed over, and line mode
// lets a stone end the ray.
void XPiece::DestroyBySequencial(const std::vector<Board*>& list) {
  HitWalk(list, startDelay, sequenceDelay, true, 0, true);
}

bool XPiece::IsCombinable(GamePiece*, GamePiece* other) {
  return IsKind(other, PieceCode::HorizontalPiece) || IsKind(other, PieceCode::VerticalPiece) ||
         IsKind(other, PieceCode::BombPiece) || IsKind(other, PieceCode::XPiece);
}

// The answer comes back at once while the routine goes on over later frames, so callers must not
// take the return as the end of the combination.
float XPiece::PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  if (IsKind(other, PieceCode::HorizontalPiece))
    StartCoroutine(CoPerformXHorizontalPower(from, to, gp, other));
  else if (IsKind(other, PieceCode::VerticalPiece))
    StartCoroutine(CoPerformXVerticalPower(from, to, gp, other));
  else if (IsKind(other, PieceCode::BombPiece))
    StartCoroutine(CoPerformXBombPower(from, to, gp, other));
  else if (IsKind(other, PieceCode::XPiece))
    StartCoroutine(CoPerformXXPower(from, to, gp, other));
  return startDelay;
}

rt::Routine XPiece::CoPerformXHorizontalPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  return CoPerformCombination(from, to, gp, other, Pattern::XHorizontal);
}
rt::Routine XPiece::CoPerformXVerticalPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  return CoPerformCombination(from, to, gp, other, Pattern::XVertical);
}
rt::Routine XPiece::CoPerformXBombPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  return CoPerformCombination(from, to, gp, other, Pattern::XBomb);
}
rt::Routine XPiece::CoPerformXXPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  return CoPerformCombination(from, to, gp, other, Pattern::XX);
}

rt::Routine XPiece::CoPerformCombination(Board* from, Board* to, GamePiece* gp, GamePiece* other, Pattern pattern) {
  if (!from || !to) co_return;
  // Scores and colour are read before the removals, and neither piece is touched after the wait,
  // because piece records are reused.
  const int score = DestroyScoreOf(gp) + DestroyScoreOf(other);
  const int otherColor = other ? other->ColorIndex : 0;
  // The removals empty the cells at once; the beams still take the colour `to` had.
  const int toColor = to->ColorIndex();
  from->RemovePiece(startDelay);
  to->RemovePiece(startDelay);
  if (pattern == Pattern::XBomb) {
    // At the top or bottom edge the missing neighbour is skipped, leaving two centres.
    for (Board* centre : {to, to->Top(), to->Bottom()}) {
      if (!centre) continue;
      PerformXPower(centre);
      PowerBeam::Take().Show(Shape::X, centre->Position(), centre == to ? toColor : centre->ColorIndex());
    }
  } else {
    // The diagonals belong to each of these patterns; XX adds both straight pairs, 4 + 2 + 2 = 8
    // rays. One beam effect carries all the shapes of the firing.
    PerformXPower(to);
    if (pattern == Pattern::XVertical || pattern == Pattern::XX) PerformVerticalPower(to);
    if (pattern == Pattern::XHorizontal || pattern == Pattern::XX) PerformHorizontalPower(to);
    PowerBeam beam = PowerBeam::Take();
    beam.Show(Shape::X, to->Position(), toColor);
    if (pattern == Pattern::XVertical || pattern == Pattern::XX) beam.Show(Shape::Vertical, to->Position(), toColor);
    if (pattern == Pattern::XHorizontal || pattern == Pattern::XX) beam.Show(Shape::Horizontal, to->Position(), toColor);
  }
  co_yield rt::WaitForSeconds{startDelay};
  const int total = score + LowerShaded(to);
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
}

bool XPiece::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  auto runOk = [](const std::vector<Board*>& run) { return run.size() == 2 || run.size() == 3; };
  score = 0;
  // The first cell of each run must exist, since the row and the column are read from it.
  if (!runOk(linkX) || !runOk(linkY) || !linkX.front() || !linkY.front()) return false;
  const int row = linkX.front()->Y();
  const int column = linkY.front()->X();
  // With the column at 4, cells at 3 and 5 span it, but 5 and 6 lie on one side only. Empty
  // entries are ignored.
  auto spans = [](const std::vector<Board*>& run, int at, bool byX) {
    bool before = false, after = false;
    for (const Board* b : run) {
      if (!b) continue;
      const int v = byX ? b->X() : b->Y();
      before = before || v < at;
      after = after || v > at;
    }
    return before && after;
  };
  // One spanning run is enough. If neither spans, the runs form a corner, and the match is refused
  // with score 0 before anything on the board has changed.
  if (!spans(linkX, column, true) && !spans(linkY, row, false)) return false;
  score = BecomeSpecial(bd, linkX, linkY, MatchSteps{});
  return true;
}
