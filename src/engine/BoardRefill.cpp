// The refill of one cell: once per pass of the drop phase every cell, column by column and bottom up,
// takes the piece above it (holes are looked past), from a creator, from the paired portal entrance or
// from an upper diagonal, or spawns one at the top of its column, and lets it fall in. A token lying
// with a stable piece falls along; two tokens meeting in one cell both fire.
#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/belts/Creator.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
using Pallomir::Diagnostics::Debugger;
namespace tw = rt::tw;

// Shared by all cells, so the preferred side alternates over the whole board and not per cell.
bool Board::tryRightFirst = false;
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "Board", &Board::ResetStatics);

namespace {

// A kind counts as a hole by its class or by its code. A missing kind does not, so callers treat
// such a cell as an ordinary one.
bool IsHole(const PanelDefinition* pnd) { return pnd && (dynamic_cast<const EmptyPanel*>(pnd) || pnd->Is(PanelCode::EmptyPanel)); }

PieceDefinition* KindOf(GameManager* gm, PieceCode code) { return gm ? gm->PieceTypeAt(static_cast<int>(code)) : nullptr; }

}  // namespace

PieceDefinition* Board::PlainKind() const { return gm_ ? gm_->BasicPieceType() : nullptr; }

// ---- Sources ----

Board* Board::GetTopBoard() const {
  // A portal exit is fed by its paired entrance alone; the cells above it in the column are not
  // considered.
  if (PortalType == PORTAL_TYPE::OUT) return gm_ ? gm_->PairedEntrance(this) : nullptr;
  // Null after this walk means that nothing but holes lies above, which StealPiece takes as the
  // sign to spawn.
  for (Board* b = Top(); b; b = b->Top())
    if (!b->panel_ || !b->panel_->PND || !IsHole(b->panel_->PND)) return b;
  return nullptr;
}

Board* Board::GetSideBoardToSteal(Board* bd) const {
  if (!bd) return nullptr;
  Board* left = bd->IsBlockedUpLeft() ? nullptr : bd->TopLeft();
  Board* right = bd->IsBlockedUpRight() ? nullptr : bd->TopRight();
  const bool rightFirst = tryRightFirst;
  // Flipped on each search, even one that finds nothing, so that neither side is favoured for
  // long.
  tryRightFirst = !tryRightFirst;
  // A candidate that still has room below is left out: its piece should fall straight down before
  // it is taken sideways.
  for (Board* candidate : {rightFirst ? right : left, rightFirst ? left : right})
    if (candidate && candidate->IsStealable() && candidate->BottomUnfilledCount() == 0) return candidate;
  return nullptr;
}

// Counts the fillable cells that a piece leaving this cell could reach straight down. Two open
// fillable cells above a cell with a stick on its top give 2. Each cell is counted before the test
// that ends the walk, so a fillable cell that lets nothing pass on still counts itself.
int Board::BottomUnfilledCount() const {
  if (!panel_ || !panel_->IsStealable()) return 0;
  int count = 0;
  for (int y = Y() - 1; y >= 0; --y) {
    Board* d = gm_ ? gm_->Item(X(), y) : nullptr;
    if (!d) break;
    if (d->IsFillable() && !d->IsBlockedUp()) ++count;
    if (d->IsBlockedUp() || !d->panel_ || !d->panel_->IsStealable() || !d->panel_->IsFallable() ||
        (d->IsFilled() && !d->piece_->IsFallable()))
      break;
  }
  return count;
}

// ---- Spawning ----

void Board::SpawnPiece(PieceDefinition* pd, int skinNum) { SpawnPiece(pd, skinNum, Size(), 0.f); }
void Board::SpawnPiece(PieceDefinition* pd, int skinNum, float depth) { SpawnPiece(pd, skinNum, Size(), depth); }

void Board::SpawnPiece(PieceDefinition* pd, int skinNum, float spawnHeight, float depth) {
  if (!pd || !gm_) return;
  const int durability = pd->IsBlockerPiece() ? 0 : -1;
  // A record already in the cell is reused and reset; a new one is requested only for an empty
  // cell.
  if (!piece_) SetPiece(gm_->NewPiece(this));
  piece_->Reset(pd, skinNum, -1);
  piece_->SetDurability(durability);
  // Starts above the cell by spawnHeight, one cell size by default, so that the following Drop has
  // a distance to cover.
  piece_->SetPosition(position_ + rt::Vector3{0.f, spawnHeight, depth});
  IsSelected = false;
}

bool Board::SpawnTimeBomb(Board* board) {
  Debugger::Assert(board != nullptr, "Board.SpawnTimeBomb : Board is null.");
  if (!board) return false;
  PieceDefinition* kind = KindOf(board->gm_, PieceCode::TimeBombPiece);
  if (!kind || !kind->IsChanceOfSpawn()) return false;
  board->SpawnPiece(kind, board->gm_->GetRandomColorIndex(-1), 0.f);
  return true;
}

bool Board::SpawnSpiralSnow(Board* board) {
  Debugger::Assert(board != nullptr, "Board.SpawnSpiralSnow : Board is null.");
  if (!board) return false;
  PieceDefinition* kind = KindOf(board->gm_, PieceCode::SpiralSnowPiece);
  if (!kind || !kind->IsChanceOfSpawn()) return false;
  board->SpawnPiece(kind, 0, 0.f);
  return true;
}

bool Board::SpawnIcecream(Board* board) {
  Debugger::Assert(board != nullptr, "Board.SpawnIcecream : Board is null.");
  if (!board) return false;
  // Each kind is asked once: a yes has already spent its budget.
  PieceDefinition* kind = KindOf(board->gm_, PieceCode::IcePopPiece);
  if (!kind || !kind->IsChanceOfSpawn()) {
    kind = KindOf(board->gm_, PieceCode::IcecreamConePiece);
    if (!kind || !kind->IsChanceOfSpawn()) return false;
  }
  board->SpawnPiece(kind, 0, 0.f);
  return true;
}

bool Board::SpawnSpecial(Board* bd) {
  if (!bd || !bd->gm_) return false;
  const auto& kinds = bd->gm_->PieceTypes();
  // Kinds are asked from the end of the list, and the first one to offer a definition wins, so the
  // order of the list decides between kinds that could both spawn.
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it)
    if (PieceDefinition* kind = (*it)->GetSpawnableDefinition(bd->PT)) {
      bd->SpawnPiece(kind, kind->GetColorIndex());
      return true;
    }
  return false;
}

// ---- Portal hand-over ----

void Board::MoveOutPiece() {
  Debugger::Assert(IsFilled(), "Board.MoveOutPiece : Board is not filled.");
  Debugger::Assert(PortalType == PORTAL_TYPE::IN, "Board.MoveOutPiece : Board is not portal.");
  if (!IsFilled()) return;
  // The token goes first because it reads its starting point from the piece's view, and piece_ is
  // cleared right after.
  if (breaker_) MoveOutLineBreaker();
  GamePiece* gp = piece_;
  piece_ = nullptr;
  float seconds = 0.f;
  if (rt::GameObject* view = gp->GO(); view && gm_) {
    rt::Transform* t = view->transform();
    rt::Vector3 from = t->position();
    from.z -= 0.15f;
    t->SetPosition(from);
    // One frame of gravity is added to the speed the piece already had, up to the limit, so the
    // slide into the portal carries on the fall.
    gp->velocity = std::min(gm_->maxVelocity, gp->velocity + rt::Time::deltaTime() * gm_->gravity);
    const rt::Vector3 to{position_.x, position_.y - Size(), from.z};
    // The slide lasts distance divided by speed: 1 unit at speed 5 takes 0.2 seconds. Without any
    // speed it stays at zero and the move has no duration.
    if (gp->velocity > 0.f) seconds = (to - from).magnitude() / gp->velocity;
    tw::DOMove(t, to, seconds)->SetEase(tw::Ease::Linear)->SetId(QKVUtils::ViewTweenId(view, 0));
  }
  // The record keeps the view for the slide and gives it back to the pool at its end.
  gp->Remove(seconds, {});
  if (gm_) gm_->ForgetPiece(gp);
}

void Board::MoveOutLineBreaker() {
  LineBreaker* token = breaker_;
  if (!token) return;
  breaker_ = nullptr;
  // It sinks into the portal from where its piece stands, one cell down, as the piece does.
  rt::GameObject* pieceView = piece_ ? piece_->GO() : nullptr;
  // Without a piece view the token starts from the cell's own position.
  const rt::Vector3 from = pieceView ? pieceView->transform()->position() : position_;
  token->SinkIntoPortal(from, rt::Vector3{position_.x, position_.y - Size(), position_.z});
}

// ---- One pass ----

void Board::TakePieceFrom(Board* source) {
  GamePiece* gp = source->piece_;
  source->piece_ = nullptr;
  // A record still held by this cell is handed to the manager before its pointer is overwritten.
  // The source was emptied first, so the moving piece is not held by two cells at once.
  if (piece_ && piece_ != gp && gm_) gm_->ForgetPiece(piece_);
  piece_ = nullptr;
  SetPiece(gp);
}

bool Board::StealPiece() {
  IsNeedDropCheck = false;
  // A cell does its work once per pass. This also ends the recursion below when a chain of portals
  // leads back to a cell already visited.
  if (IsStealed) return false;
  IsStealed = true;
  Board* top = GetTopBoard();
  // A cell that takes nothing in only tells its caller whether its piece may be taken.
  if (!IsFillable()) return IsStealable();
  LineBreaker* overlapToken = nullptr;
  Board* source = nullptr;
  bool fromSide = false;

  if (!top) {
    // The highest fillable cell of its column spawns, where the level lets pieces appear.
    const Data::Level* level = gm_ ? gm_->CurrentLevel() : nullptr;
    // An empty list lets pieces appear in every column; otherwise only the listed columns spawn.
    // Without a level there is no restriction.
    if (level && !level->defaultSpawnColumn.empty() &&
        std::find(level->defaultSpawnColumn.begin(), level->defaultSpawnColumn.end(), X()) == level->defaultSpawnColumn.end())
      return false;
    if (!SpawnSpecial(this)) SpawnPiece(PlainKind(), gm_ ? gm_->GetRandomColorIndex(-1) : 0);
  } else {
    if (top->IsStealable() && top->IsStable() && !IsBlockedUp()) {
      source = top;
    } else {
      // The cell above is asked to refill itself first. If that succeeds and it can drop, this
      // cell waits for that piece instead of taking one from the side.
      if (!IsBlockedUp() && top->StealPiece() && top->IsDropable()) return true;
      source = GetSideBoardToSteal(this);
      if (!source) return false;
      fromSide = true;
    }

    PanelDefinition* sourceKind = source->PND();
    if (sourceKind && sourceKind->IsCreatorPanel()) {
      bool made = false;
      switch (static_cast<PanelCode>(sourceKind->KindCode())) {
        case PanelCode::CreatorBombPanel: made = SpawnTimeBomb(this); break;
        case PanelCode::CreatorSpiralPanel: made = SpawnSpiralSnow(this); break;
        case PanelCode::CreatorIcecreamPanel: made = SpawnIcecream(this); break;
        // The order of the two calls matters: the second kind is asked only when the first
        // declines, so a single spawn does not use up both budgets.
        case PanelCode::CreatorSpiralBombPanel: made = SpawnTimeBomb(this) || SpawnSpiralSnow(this); break;
        case PanelCode::CreatorIcecreamBombPanel: made = SpawnIcecream(this) || SpawnTimeBomb(this); break;
        case PanelCode::CreatorIcecreamSpiralPanel: made = SpawnIcecream(this) || SpawnSpiralSnow(this); break;
        default: made = SpawnSpecial(this); break;
      }
      if (!made) SpawnPiece(PlainKind(), gm_ ? gm_->GetRandomColorIndex(-1) : 0);
      if (BoardPanel* creator = source->Panel())
        if (rt::GameObject* view = creator->Item(BoardPanel::TYPE::FRONT))
          if (auto* spinner = view->GetComponent<Creator>()) spinner->Spin();
    } else if (source->PortalType != PORTAL_TYPE::IN) {
      // The piece at the source is still moving. Nothing is taken yet, but the cell reports that
      // something is on its way.
      if (!source->IsStable()) return true;
      TakePieceFrom(source);
      if (LineBreaker* token = source->breaker_; token && token->IsStable()) {
        if (!breaker_) {
          SetBreaker(token);
          source->RemoveBreaker();
        } else {
          // Both tokens fire: the arriving one is queued now, the resident one when the fall ends.
          if (gm_) gm_->PerformPowerWaitingQueue().push_back(token);
          overlapToken = token;
          // The token now belongs to this cell, but the source lets go of it only after its drop
          // has started below.
          token->SetOwner(this);
        }
      }
    } else if (source->IsFilled()) {
      // Through a portal the piece is not moved but rebuilt: a new one starts above the exit while
      // the old one slides into the entrance. Its values are read here because MoveOutPiece gives
      // the old record up.
      GamePiece* leaving = source->piece_;
      PieceDefinition* kind = leaving->PD();
      const int fallBack = leaving->FallBackTime();
      const int durability = leaving->Durability();
      SpawnPiece(kind, kind->IsBlockerPiece() ? durability : leaving->ColorIndex, -0.15f);
      piece_->SetFallBackTime(fallBack);
      // SpawnPiece has just set the durability to 0 for a blocker and -1 for other pieces, so the
      // carried value is restored after it.
      piece_->SetDurability(durability);
      if (LineBreaker* token = source->breaker_) {
        ResetBreaker(token->Type(), false);
        if (breaker_) {
          breaker_->SetPosition(rt::Vector3{position_.x, position_.y + Size(), position_.z - 0.2f});
          breaker_->SetState(LineBreaker::STATE::STABLE);
        }
      }
      // Comes last, since the token copied above still lies in the source until this call sends it
      // away.
      source->MoveOutPiece();
    }
  }

  // The fall.
  if (!piece_ || !piece_->GO()) return true;
  const int job = falls_.Acquire();
  falls_[job].overlapToken = overlapToken;
  falls_[job].generation = generation_;
  // Counted before Drop starts, so FallDone finds its fall in the count even if it is called at
  // once.
  SetUnstableCount(dropCount_ + 1);
  const int below = BottomUnfilledCount();
  piece_->Drop(below == 0, fromSide, [this, job] { FallDone(job); });
  if (overlapToken) {
    overlapToken->Drop(this, {});
    // Here source is set, because an overlapping token can only have come from a neighbouring
    // cell.
    source->RemoveBreaker();
  } else if (breaker_) {
    breaker_->Drop(this, {});
  }
  return true;
}

void Board::FallDone(int job) {
  // Copied and released first, so the slot is free again for whatever the steps below set off.
  const FallJob done = falls_[job];
  falls_.Release(job);
  // A fall from before the cell was set up anew must not lower the new count or fire its token.
  if (done.generation != generation_) return;
  SetUnstableCount(dropCount_ - 1);
  // The arriving token was queued when the fall began, so only the resident one joins the queue
  // here. It is queued before RemoveBreaker, while breaker_ still points to it.
  if (done.overlapToken && breaker_) {
    done.overlapToken->WaitingDestroy(0.f);
    if (gm_) gm_->PerformPowerWaitingQueue().push_back(breaker_);
    breaker_->WaitingDestroy(0.f);
    RemoveBreaker();
  }
  // A treasure is collected where its fall ends, so each fall that lands one asks for collection.
  if (IsFilled() && piece_->PD()->IsTreasurePiece() && gm_) gm_->CollectTreasure(piece_);
}
