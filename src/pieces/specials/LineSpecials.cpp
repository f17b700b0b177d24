/*
 * Fires a line special's whole row or column and, for a pair, both lines through one cell. One
 * class serves both kinds, and axis_ decides which beam, rays and match list it uses. A line is
 * one beam plus two separate ray walks from the same cell, whose hits the shared HitWalk
 * schedules. The pair's routine reuses the single line for its own axis and adds the other with
 * the partner's colour.
 */
#include "pieces/specials/LineSpecials.h"

#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"

using Data::SjCombineType;

LinePiece::LinePiece(Axis axis) : axis_(axis) {
  // Scene values of the one instance.
  createScore = 60;
  destroyScore = 60;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  startDelay = 0.1f;
  sequenceDelay = 0.05f;
}

VerticalPiece::VerticalPiece() : LinePiece(Axis::Vertical) { UseColorSkins("VerticalPiece"); }

HorizontalPiece::HorizontalPiece() : LinePiece(Axis::Horizontal) { UseColorSkins("HorizontalPiece"); }

float LinePiece::ShowDestroyEffect(GamePiece* gp) {
  PlayCrash(gp);
  return axis_ == Axis::Vertical ? effectTime : HorizontalPiece::kDestroySeconds;
}

void LinePiece::PerformPower(GamePiece* gp) {
  // Without a piece the cell is null, and the line then returns before it shows a beam or counts a
  // jewel.
  Board* bd = gp ? gp->Owner() : nullptr;
  if (axis_ == Axis::Vertical)
    PerformVerticalPower(bd);
  else
    PerformHorizontalPower(bd);
}

// Each side is a walk of its own, so a stone on one side does not shorten the other, and both
// sides start at the same delay. bd must not be null; the callers have checked it.
void LinePiece::Rays(Board* bd, Axis along) {
  if (along == Axis::Vertical) {
    DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::UP));
    DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::DOWN));
  } else {
    DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::LEFT));
    DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::RIGHT));
  }
}

void LinePiece::PerformVerticalPower(Board* bd) {
  if (!bd) return;
  PowerBeam::Take().Show(PowerBeam::Shape::Vertical, bd->Position(), bd->ColorIndex());
  Rays(bd, Axis::Vertical);
  CollectSpecialJewel(SjCombineType::L);
}

void LinePiece::PerformHorizontalPower(Board* bd) {
  if (!bd) return;
  PowerBeam::Take().Show(PowerBeam::Shape::Horizontal, bd->Position(), bd->ColorIndex());
  Rays(bd, Axis::Horizontal);
  CollectSpecialJewel(SjCombineType::L);
}

void LinePiece::DestroyBySequencial(const std::vector<Board*>& list) {
  // The cell at index 3 is hit after 0.1 + 0.05 · 3 = 0.25 s. The kind is noted before the hit, so
  // spiral snow still ends the walk if the hit changes the cell.
  HitWalk(list, startDelay, sequenceDelay, true, 0, true);
}

bool LinePiece::IsCombinable(GamePiece*, GamePiece* other) { return IsLineSpecial(other); }

float LinePiece::PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  StartCoroutine(CoPerformCombinationPower(from, to, gp, other));
  // This L comes on top of the one the routine's own line counts, so a pair with both cells given
  // adds two L and one LL.
  CollectSpecialJewel(SjCombineType::L);
  CollectSpecialJewel(SjCombineType::LL);
  return startDelay;
}

rt::Routine LinePiece::CoPerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  if (!from || !to) co_return;
  // Score and colour are read before the wait, because both pieces leave their cells during it.
  const int score = DestroyScoreOf(gp) + DestroyScoreOf(other);
  const int otherColor = other ? other->ColorIndex : 0;
  const Axis cross = axis_ == Axis::Vertical ? Axis::Horizontal : Axis::Vertical;
  if (axis_ == Axis::Vertical)
    PerformVerticalPower(to);
  else
    PerformHorizontalPower(to);
  PowerBeam::Take().Show(cross == Axis::Vertical ? PowerBeam::Shape::Vertical : PowerBeam::Shape::Horizontal,
                         to->Position(), otherColor);
  // The second line calls Rays directly instead of the other axis's power method, which would take
  // the cell's colour and count another L.
  Rays(to, cross);
  from->RemovePiece(startDelay);
  to->RemovePiece(startDelay);
  co_yield rt::WaitForSeconds{startDelay};
  const int total = score + LowerShaded(to);
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
}

bool LinePiece::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  const bool vertical = axis_ == Axis::Vertical;
  // With 3 cells in linkX and 1 in linkY the vertical kind matches and the horizontal one refuses
  // with score 0.
  if ((vertical ? linkX : linkY).size() < 3) {
    score = 0;
    return false;
  }
  MatchSteps steps;
  steps.swapMystery = !vertical;
  // Only the list that made the match is merged into the new special; cells of the other list get
  // no merge effect.
  steps.mergeX = vertical;
  steps.mergeY = !vertical;
  score = BecomeSpecial(bd, linkX, linkY, steps);
  return true;
}
