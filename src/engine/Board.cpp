// The cell: identity, contents, neighbours, area queries, predicates and state. Layers are in
// BoardLayers.cpp, hits and resets in BoardHits.cpp.
#include "engine/Board.h"

#include <string>

#include "engine/Block.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "engine/StateInfo.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "pieces/specials/LineBreaker.h"

using Pallomir::Diagnostics::Debugger;

const char* Board::StateName(STATE s) {
  switch (s) {
    case STATE::STABLE: return "STABLE";
    case STATE::SWAP: return "SWAP";
    case STATE::DROP: return "DROP";
    case STATE::WAIT_DESTROY: return "WAIT_DESTROY";
  }
  // Reached only when a value outside the four enumerators has been cast to STATE.
  return "UNKNOWN";
}

Board::Board(GameManager* gm, Point pt, const rt::Vector3& localPosition) : PT(pt), gm_(gm), localPosition_(localPosition) {
  // Without a manager the local position doubles as the world position. The result is stored, so
  // moving the manager's transform later does not move what Position() and the radius query use.
  position_ = gm ? gm->transform()->TransformPoint(localPosition) : localPosition;
}

std::string Board::ToString() const {
  std::string out = "BD[Point:" + PT.ToString() + ", PND:";
  PanelDefinition* pnd = PND();
  out += pnd ? std::string(pnd->ClassName()) : std::string("Unknown");
  out += ", PD:";
  out += IsFilled() ? std::string(PD()->ClassName()) : std::string("EMPTY");
  out += "]";
  return out;
}

rt::Transform* Board::Parent() const { return gm_ ? gm_->transform() : nullptr; }
float Board::Size() const { return gm_ ? gm_->Size() : QKVUtils::kDefaultSize; }

// ---- Contents ----

void Board::SetPiece(GamePiece* piece) {
  // Setting the piece already held does nothing at all, so it does not bring a changed owner or
  // tracker back into line.
  if (piece == piece_) return;
  piece_ = piece;
  if (!piece) return;
  // A new owner points the view's tracker at this cell itself; one look-up of the view is enough.
  if (piece->Owner() != this) {
    piece->SetOwner(this);
    return;
  }
  // Reached only when the piece already names this cell as its owner, which leaves just the view's
  // tracker to bring up to date.
  if (Block* view = piece->View(); view && view->PT) view->PT->PT = PT;
}

void Board::SetPanel(BoardPanel* panel) {
  if (panel == panel_) return;
  panel_ = panel;
  if (panel && panel->Owner() != this) panel->SetOwner(this);
}

void Board::SetBreaker(LineBreaker* breaker) {
  if (breaker == breaker_) return;
  breaker_ = breaker;
  if (breaker) breaker->SetOwner(this);
}

void Board::SetPuzzle(::Puzzle* puzzle) {
  if (puzzle != puzzle_.get()) puzzle_.Reset(puzzle);
}

// A record without a kind counts as empty, so a non-null piece_ is not enough. Code that goes on
// to use the piece's kind relies on this test.
bool Board::IsFilled() const { return piece_ && piece_->PD(); }
PieceDefinition* Board::PD() const { return IsFilled() ? piece_->PD() : nullptr; }
PanelDefinition* Board::PND() const { return panel_ ? panel_->PND : nullptr; }
// An empty cell answers 0, which is also a real piece colour; check IsFilled() first where the
// difference matters.
int Board::ColorIndex() const { return IsFilled() ? piece_->ColorIndex : 0; }

// ---- Neighbours ----

Board* Board::Top() const { return gm_ ? gm_->Item(X(), Y() + 1) : nullptr; }
Board* Board::Bottom() const { return gm_ ? gm_->Item(X(), Y() - 1) : nullptr; }
Board* Board::Right() const { return gm_ ? gm_->Item(X() + 1, Y()) : nullptr; }
Board* Board::Left() const { return gm_ ? gm_->Item(X() - 1, Y()) : nullptr; }
Board* Board::TopLeft() const { return gm_ ? gm_->Item(X() - 1, Y() + 1) : nullptr; }
Board* Board::TopRight() const { return gm_ ? gm_->Item(X() + 1, Y() + 1) : nullptr; }
Board* Board::BottomLeft() const { return gm_ ? gm_->Item(X() - 1, Y() - 1) : nullptr; }
Board* Board::BottomRight() const { return gm_ ? gm_->Item(X() + 1, Y() - 1) : nullptr; }

Board* Board::operator[](QKV_DIRECTION direction) const {
  switch (direction) {
    case QKV_DIRECTION::UP: return Top();
    case QKV_DIRECTION::DOWN: return Bottom();
    case QKV_DIRECTION::LEFT: return Left();
    case QKV_DIRECTION::RIGHT: return Right();
    case QKV_DIRECTION::UPRIGHT: return TopRight();
    case QKV_DIRECTION::UPLEFT: return TopLeft();
    case QKV_DIRECTION::DOWNLEFT: return BottomLeft();
    case QKV_DIRECTION::DOWNRIGHT: return BottomRight();
    case QKV_DIRECTION::NONE: break;
  }
  return nullptr;
}

void Board::UpdateNeighbours() {
  neighbours_.clear();
  for (Board* b : {Top(), Bottom(), Right(), Left(), TopLeft(), TopRight(), BottomLeft(), BottomRight()})
    if (b) neighbours_.push_back(b);
}

QKV_DIRECTION Board::GetNeighborDirection(const Board* neighbor) const {
  if (!gm_ || !neighbor || neighbor == this || neighbor->gm_ != gm_) return QKV_DIRECTION::NONE;
  // From the coordinates (the hint search and the link rules ask for every step).
  const int dx = neighbor->X() - X(), dy = neighbor->Y() - Y();
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return QKV_DIRECTION::NONE;
  // Indexed by column step first, then row step, each shifted by one to start at 0. A neighbour
  // one right and one down has dx = 1 and dy = -1, so [2][0] gives DOWNRIGHT. Since y grows
  // upward, the last entry of each row is the upward one.
  static constexpr QKV_DIRECTION kByStep[3][3] = {
      {QKV_DIRECTION::DOWNLEFT, QKV_DIRECTION::LEFT, QKV_DIRECTION::UPLEFT},
      {QKV_DIRECTION::DOWN, QKV_DIRECTION::NONE, QKV_DIRECTION::UP},
      {QKV_DIRECTION::DOWNRIGHT, QKV_DIRECTION::RIGHT, QKV_DIRECTION::UPRIGHT}};
  return kByStep[dx + 1][dy + 1];
}

// ---- Area queries ----

std::vector<Board*> Board::GetBoardsInDirection(QKV_DIRECTION direction) const {
  std::vector<Board*> out;
  // Starts at the neighbour, so this cell is left out and the nearest comes first. NONE, or a cell
  // at the edge, gives an empty list.
  for (Board* b = (*this)[direction]; b; b = (*b)[direction]) out.push_back(b);
  return out;
}

std::vector<Board*> Board::GetBoardsFromArea(int min, int max) const {
  std::vector<Board*> out;
  GetBoardsFromArea(min, max, out);
  return out;
}

void Board::GetBoardsFromArea(int min, int max, std::vector<Board*>& out) const {
  Debugger::Assert(min >= 0, "Board.GetBoardsFromDistance : Min can be minus.");
  Debugger::Assert(min < max, "Board.GetBoardsFromDistance : Max must bigger than min.");
  out.clear();
  if (!gm_ || max < 0) return;
  // Walks the whole outer square and drops the inner one. With min 1 and max 2 around (4,4) it
  // visits the 25 cells from 2 to 6 on both axes and skips the 9 from 3 to 5, which leaves 16.
  for (int y = Y() - max; y <= Y() + max; ++y)
    for (int x = X() - max; x <= X() + max; ++x) {
      const bool outside = x < X() - min || x > X() + min || y < Y() - min || y > Y() + min;
      // With min at 0 or above, the inner square already covers this cell. The separate test
      // matters for a negative min, such as the -1 that GetBoardsFromDistance(0) passes.
      if (!outside || (x == X() && y == Y())) continue;
      if (Board* b = gm_->Item(x, y)) out.push_back(b);
    }
}

std::vector<Board*> Board::GetBoardsFromRadius(float radius) const {
  std::vector<Board*> out;
  GetBoardsFromRadius(radius, out);
  return out;
}

void Board::GetBoardsFromRadius(float radius, std::vector<Board*>& out) const {
  // Cleared before the manager check, so a caller reusing its storage never reads the previous
  // query's cells.
  out.clear();
  if (!gm_) return;
  for (Board* b : gm_->Boards())
    if (b != this && rt::Vector3::Distance(b->Position(), position_) <= radius) out.push_back(b);
}

bool Board::IsColStable(const Board* bd) const {
  if (!gm_ || !bd) return false;
  // Only bd's column counts, not this cell's own. One cell in SWAP, DROP or WAIT_DESTROY at any
  // height makes the answer false.
  for (int y = 0; y < GameManager::HEIGHT; ++y)
    if (Board* b = gm_->Item(bd->X(), y); b && !b->IsStable()) return false;
  return true;
}

// ---- Predicates ----

bool Board::IsFillable() const { return !IsFilled() && IsStable() && panel_ && panel_->IsFillable(); }

bool Board::IsMatchable() const {
  return IsFilled() && IsStable() && panel_ && panel_->IsMatchable() && piece_->IsMatchable();
}

bool Board::IsStealable() const {
  PanelDefinition* pnd = PND();
  // Comes before the contents and state tests, so a creator panel qualifies even when its cell is
  // empty.
  if (pnd && pnd->IsCreatorPanel()) return true;
  // An empty cell passes only while a hit is still under way on it; the panel then has the last
  // word.
  if (!IsFilled() && state_ != STATE::WAIT_DESTROY) return false;
  if (IsFilled() && !piece_->IsFallable()) return false;
  return panel_ && panel_->IsStealable();
}

bool Board::IsDropable() const {
  if (PortalType == PORTAL_TYPE::IN) return false;
  if (!panel_ || !panel_->IsStealable()) return false;
  // An empty cell counts as dropable, and unlike IsFillable() this does not look at the state.
  return !IsFilled() || piece_->IsFallable();
}

// ---- State ----

void Board::SetState(STATE value) { ChangeState(value, false); }

void Board::ChangeState(STATE value, bool fromCounters) {
  // Nested hits that leave the state unchanged stop here, so the manager is told once per real
  // change and not once per count.
  if (value == state_) return;
  bool allowed = true;
  switch (value) {
    case STATE::STABLE: break;
    case STATE::SWAP:
    case STATE::DROP: allowed = state_ == STATE::STABLE; break;
    case STATE::WAIT_DESTROY: allowed = state_ != STATE::SWAP; break;
  }
  // A hit that completes while a fall is still under way hands the cell to DROP: that is the counters
  // at work, not a wrong transition.
  if (fromCounters && value == STATE::DROP && state_ == STATE::WAIT_DESTROY) allowed = true;
  if (value != STATE::STABLE && !allowed)
    Debugger::Assert(false, "Board.State : " + PT.ToString() + " " + StateName(state_) + "->" + StateName(value) + " ]");
  state_ = value;
  // Called after the new state is stored, so State() already agrees with the value passed on.
  if (gm_) gm_->OnChangeBoardState(this, value);
}

void Board::ApplyCounters() {
  // With one hit and one fall pending the cell shows WAIT_DESTROY; when the hit ends it turns to
  // DROP, and when the fall ends to STABLE. SWAP has no counter, so any call here replaces it with
  // the derived state.
  const STATE derived = destroyCount_ > 0 ? STATE::WAIT_DESTROY : dropCount_ > 0 ? STATE::DROP : STATE::STABLE;
  ChangeState(derived, true);
}

void Board::SetDestroyCount(int count) {
  // Held at 0 because a stored -1 would let the next hit raise the count only to 0, and the cell
  // would show STABLE while that hit was still running.
  destroyCount_ = count < 0 ? 0 : count;
  ApplyCounters();
}

void Board::SetUnstableCount(int count) {
  // Stored even while a hit hides it, so the fall shows as DROP once the last hit completes.
  dropCount_ = count < 0 ? 0 : count;
  ApplyCounters();
}

BoardStateInfo Board::GetStateInfo() const { return BoardStateInfo(*this); }
