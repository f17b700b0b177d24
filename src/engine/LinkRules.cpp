/*
 * Judges links from the cells' neighbour directions, colours, panels and edge blockers, keeping no
 * state of its own. CanSelectPiece decides a single step, and IsDrawable replays a whole link
 * through it, adding the neighbour and blocker tests. For loops, IsRoundMatchable filters the
 * entered cell and then relies on EnclosedCells to find out whether anything lies inside. The two
 * token functions turn a length and one direction into a line type.
 */
#include "engine/LinkRules.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"

using Data::PanelCode;
using Data::PieceCode;
using TYPE = LineBreaker::TYPE;

namespace {

// Whether b is one of the up to eight cells around a.
bool IsNeighbour(const Board* a, const Board* b) { return a && b && a->GetNeighborDirection(b) != QKV_DIRECTION::NONE; }

// An empty span counts as all of the kind, so callers that care must test the length first, as
// IsRoundMatchable does.
bool AllOfKind(std::span<Board* const> cells, PieceCode code) {
  for (const Board* b : cells)
    if (!b || !b->IsFilled() || !b->PD()->Is(code)) return false;
  return true;
}

}  // namespace

TYPE LinkRules::Orientation(QKV_DIRECTION d) {
  switch (d) {
    case QKV_DIRECTION::UP:
    case QKV_DIRECTION::DOWN: return TYPE::Vertical;
    case QKV_DIRECTION::LEFT:
    case QKV_DIRECTION::RIGHT: return TYPE::Horizontal;
    case QKV_DIRECTION::UPRIGHT:
    case QKV_DIRECTION::DOWNLEFT: return TYPE::DiagonalRight;
    case QKV_DIRECTION::UPLEFT:
    case QKV_DIRECTION::DOWNRIGHT: return TYPE::DiagonalLeft;
    case QKV_DIRECTION::NONE: break;
  }
  return TYPE::None;
}

bool LinkRules::IsOrthogonal(QKV_DIRECTION d) {
  return d == QKV_DIRECTION::UP || d == QKV_DIRECTION::DOWN || d == QKV_DIRECTION::LEFT || d == QKV_DIRECTION::RIGHT;
}

// The early return for short links also guarantees that the last two cells exist. The direction
// points backwards, but opposite directions share an orientation: 6 cells ending with a step to
// the right give LEFT here, hence Horizontal. With 8 cells the same step gives Cross, and a
// diagonal one gives X.
TYPE LinkRules::GetLineBreakerType(std::span<Board* const> link) {
  const size_t n = link.size();
  if (n <= 4) return TYPE::None;
  if (n >= 10) return TYPE::All;
  const QKV_DIRECTION d = link[n - 1]->GetNeighborDirection(link[n - 2]);
  if (n >= 7) return IsOrthogonal(d) ? TYPE::Cross : TYPE::X;
  return Orientation(d);
}

TYPE LinkRules::GetRoundMatchType(std::span<Board* const> link) {
  const size_t n = link.size();
  if (n == 0) return TYPE::None;
  // Loops reach each tier with fewer cells than lines do: 4 cells whose first and last lie side by
  // side give Horizontal, 6 such cells give Cross, and 8 give All.
  if (n > 7) return TYPE::All;
  const QKV_DIRECTION d = link.front()->GetNeighborDirection(link.back());
  if (n >= 5) return IsOrthogonal(d) ? TYPE::Cross : TYPE::X;
  return Orientation(d);
}

bool LinkRules::CanSelectPiece(std::span<Board* const> link, bool loopClosed, const Board* t) {
  const size_t n = link.size();
  if (n == 0 || !t) return false;
  const Board* last = link[n - 1];
  const Board* secondLast = n >= 2 ? link[n - 2] : nullptr;
  // Once the loop is closed, the only step allowed is back to the cell before the last, which
  // undoes the closing. With a single cell there is none, so the answer is false.
  if (loopClosed) return t == secondLast;
  if (!IsNeighbour(last, t)) {
    if (n < 3) return false;
    // A jump back over the last cell to the third-last (a step back of two).
    if (t != link[n - 3]) return false;
  }
  if (t->ColorIndex() != last->ColorIndex()) return false;
  // The panel under the last cell decides whether the link may leave it. If it is not switchable,
  // only the step back to the second-last cell remains, and a link of one cell cannot move at all.
  const bool switchable = last->Panel() && last->Panel()->IsSwitchable();
  if (n >= 2) return switchable || t == secondLast;
  return switchable;
}

bool LinkRules::IsDrawable(std::span<Board* const> link) {
  for (size_t i = 0; i < link.size(); ++i) {
    const Board* t = link[i];
    if (!t || !t->IsMatchable()) return false;
    if (i == 0) continue;
    // Each cell is judged against the part of the link before it, as if it had just been entered:
    // the third cell is tested against the first two. The neighbour test must come first, since
    // IsBlocked also answers false for cells that do not touch. An empty link passes.
    if (!IsNeighbour(link[i - 1], t) || IsBlocked(link[i - 1], t) || !CanSelectPiece(link.first(i), false, t)) return false;
  }
  return true;
}

// Only a is asked, about its side facing b.
bool LinkRules::IsBlocked(const Board* a, const Board* b) {
  if (!a || !b || a == b) return false;
  switch (a->GetNeighborDirection(b)) {
    case QKV_DIRECTION::UP: return a->IsBlockedUp();
    case QKV_DIRECTION::DOWN: return a->IsBlockedDown();
    case QKV_DIRECTION::LEFT: return a->IsBlockedLeft();
    case QKV_DIRECTION::RIGHT: return a->IsBlockedRight();
    case QKV_DIRECTION::UPRIGHT: return a->IsBlockedUpRight();
    case QKV_DIRECTION::UPLEFT: return a->IsBlockedUpLeft();
    case QKV_DIRECTION::DOWNLEFT: return a->IsBlockedDownLeft();
    case QKV_DIRECTION::DOWNRIGHT: return a->IsBlockedDownRight();
    case QKV_DIRECTION::NONE: break;
  }
  return false;
}

bool LinkRules::IsAllPackages(std::span<Board* const> cells) { return AllOfKind(cells, PieceCode::PackagePiece); }
bool LinkRules::IsAllJamJar(std::span<Board* const> cells) { return AllOfKind(cells, PieceCode::JamJarPiece); }
bool LinkRules::IsNotMatchable(std::span<Board* const> cells) { return IsAllPackages(cells) || IsAllJamJar(cells); }

void LinkRules::EnclosedCells(const GameManager& gm, std::span<Board* const> link, std::vector<Board*>& out) {
  out.clear();
  for (Board* b : gm.Boards()) {
    // Linked cells form the border of the loop and are not part of what it encloses.
    if (std::find(link.begin(), link.end(), b) != link.end()) continue;
    if (const PanelDefinition* pnd = b->PND(); pnd && (pnd->Is(PanelCode::EmptyPanel) || pnd->Is(PanelCode::InvisibleObstructionPanel)))
      continue;
    if (b->IsSpecialBoardByRoundMatch()) out.push_back(b);
  }
}

bool LinkRules::IsRoundMatchable(const GameManager& gm, std::span<Board* const> link, const Board* f, const Board* n,
                                 std::vector<Board*>& roundMatch, std::vector<Board*>& scratch) {
  if (link.size() <= 2 || !f || !n) return false;
  // Entering f closes the loop; the last cell beside f only shows that the loop could be closed,
  // so it returns true with roundMatch left empty.
  if (n != f && (!IsNeighbour(f, n) || n != link.back())) return false;
  if (IsNotMatchable(link)) return false;
  // The search fills scratch rather than roundMatch, so a false answer leaves the caller's
  // previous roundMatch untouched. The two must therefore be different vectors.
  EnclosedCells(gm, link, scratch);
  if (scratch.empty()) return false;
  roundMatch.clear();
  if (n == f) roundMatch.assign(scratch.begin(), scratch.end());
  return true;
}
