/*
 * Moves each conveyor belt on by one cell per visit and waits for the slides before handing over
 * to the colour-changer phase. UpdateConveyors turns the panels into ordered chains of cells at a
 * reset; Next shifts the chains once the board is stable. Pieces and tokens change cells at once
 * in the data while their views catch up by tween, and moveCount holds the number of piece slides
 * still running. A piece leaving an open belt belongs to no cell, so leaving_ holds it until its
 * slide ends.
 */
#include "engine/phases/ConveyorPump.h"

#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "pieces/belts/Conveyor.h"
#include "pieces/belts/ConveyorPanel.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;
using TYPE = ConveyorPanel::TYPE;

namespace {

std::string LevelName(const GameManager* gm) {
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  return "level " + (!level || level->key.empty() ? std::string("(no key)") : level->key);
}

// A copy of the piece that left, for the first cell of its belt: same kind, colour (a blocker's is its
// durability), durability and countdown.
void MakeCopy(GameManager* gm, Board* first, const GamePiece& gone) {
  PieceDefinition* kind = gone.PD();
  GamePiece* gp = gm->NewPiece(first);
  first->SetPiece(gp);
  gp->SetDurability(gone.Durability());
  gp->Reset(kind, kind->IsBlockerPiece() ? gone.Durability() : gone.ColorIndex, -1);
  gp->SetFallBackTime(gone.FallBackTime());
}

void SetDepth(rt::GameObject* view, float depth) {
  rt::Vector3 local = view->transform()->localPosition();
  local.z = depth;
  view->transform()->SetLocalPosition(local);
}

}  // namespace

// ---- The belts ----

void ConveyorPump::ResetPump() {
  // No cell holds these pieces any more, so they are removed here. The slide is killed first, or
  // its end would call Gone for a record already given back.
  for (GamePiece* gp : leaving_) {
    if (rt::GameObject* view = gp->GO()) tw::Kill(view->transform());
    gp->Remove();
    GM()->ForgetPiece(gp);
  }
  leaving_.clear();
  beltViews_.clear();
  moved = false;
  moveCount = 0;
  conveyors.clear();
  UpdateConveyors();
}

// Walks from start along each cell's Out and checks that the next cell's In points back. Returns
// the cells in travel order, or an empty chain once the reason is logged. The caller marks start
// in visited; the walk marks the rest, and the marks stay after a refusal, so those cells do not
// start another walk.
std::vector<Board*> ConveyorPump::FollowBelt(Board* start, std::vector<bool>& visited) const {
  std::vector<Board*> chain{start};
  const bool open = ConveyorPanel::InfoOf(start)->Type == TYPE::BEGIN;
  auto refuse = [&](const std::string& why) {
    PuzzleLog::ErrorOnce(LevelName(GM()) + ": the conveyor belt from " + start->PT.ToString() + " " + why +
                         "; its cells play as ordinary cells.");
    return std::vector<Board*>{};
  };
  // Each round either returns or marks a cell that was not yet visited, so the walk ends after at
  // most kCellCount rounds.
  for (Board* cur = start;;) {
    const ConveyorPanel::Info& info = *ConveyorPanel::InfoOf(cur);
    // Tested before Out is used, so the Out of an END cell is not followed.
    if (info.Type == TYPE::END) {
      if (!open) return refuse("ends at " + cur->PT.ToString() + " without a BEGIN cell");
      return chain;
    }
    if (info.In == info.Out && info.Type == TYPE::MIDDLE)
      return refuse("goes out of " + cur->PT.ToString() + " where it came in");
    Board* next = ConveyorPanel::GetNeighbor(cur, info.Out);
    if (!next) return refuse("leaves the board at " + cur->PT.ToString());
    const ConveyorPanel::Info* nextInfo = ConveyorPanel::InfoOf(next);
    if (!nextInfo) return refuse("leaves the belt at " + next->PT.ToString());
    const bool comesFromCur = ConveyorPanel::GetNeighbor(next, nextInfo->In) == cur;
    // This has to come before the visited test: start is already marked, so every closed loop
    // would be refused there.
    if (!open && next == start) {
      if (!comesFromCur) return refuse("does not close at " + next->PT.ToString());
      return chain;  // a closed loop
    }
    if (nextInfo->Type == TYPE::BEGIN) return refuse("runs into the start of a belt at " + next->PT.ToString());
    if (!comesFromCur) return refuse("goes on to " + next->PT.ToString() + ", which does not come from " + cur->PT.ToString());
    if (visited[static_cast<size_t>(next->X() + GameManager::WIDTH * next->Y())]) {
      const bool own = std::find(chain.begin(), chain.end(), next) != chain.end();
      return refuse((own ? "comes back to " : "runs into another belt at ") + next->PT.ToString() +
                    (own ? " without an END cell" : ""));
    }
    visited[static_cast<size_t>(next->X() + GameManager::WIDTH * next->Y())] = true;
    chain.push_back(next);
    cur = next;
  }
}

void ConveyorPump::UpdateConveyors() {
  conveyors.clear();
  GameManager* gm = GM();
  std::vector<bool> visited(GameManager::kCellCount, false);
  auto index = [](const Board* b) { return static_cast<size_t>(b->X() + GameManager::WIDTH * b->Y()); };
  // Open belts first, from their BEGIN cells; then every conveyor cell left over starts a loop.
  std::vector<Board*> starts;
  for (Board* b : gm->Boards()) {
    const ConveyorPanel::Info* info = ConveyorPanel::InfoOf(b);
    if (!info || info->Type != TYPE::BEGIN) continue;
    visited[index(b)] = true;
    starts.push_back(b);
  }
  for (Board* b : starts)
    if (auto belt = FollowBelt(b, visited); !belt.empty()) conveyors.push_back(std::move(belt));
  // With this pass first, a walk begun in the middle of an open belt would claim its cells and be
  // refused at the END, and the walk from BEGIN would then run into cells already taken.
  for (Board* b : gm->Boards()) {
    if (!ConveyorPanel::InfoOf(b) || visited[index(b)]) continue;
    visited[index(b)] = true;
    if (auto belt = FollowBelt(b, visited); !belt.empty()) conveyors.push_back(std::move(belt));
  }
}

// ---- One visit ----

GamePump* ConveyorPump::Next() {
  GameManager* gm = GM();
  if (moveCount > 0) return this;
  // The first pass after the last slide has ended. Clearing the flag lets the next visit shift the
  // belts again.
  if (moved) {
    moved = false;
    if (!gm->TreasureGoalCells().empty()) CheckCollectTreasure();
    return gm->colorChangerPump;
  }
  if (!gm->IsAllBoardStable()) return this;
  for (const auto& belt : conveyors) Shift(belt);
  // The count stays at zero when there is no belt or no piece view to slide; then there is nothing
  // to wait for.
  if (moveCount > 0) {
    moved = true;
    return this;
  }
  return gm->colorChangerPump;
}

// Lifts everything off the belt into two lists, then puts entry p - 1 on cell p. If cells A, B, C
// hold pieces 1, 2, 3, then B gets 1 and C gets 2. On a loop A gets 3 itself; on an open belt A
// gets a copy while 3 slides out.
void ConveyorPump::Shift(const std::vector<Board*>& belt) {
  GameManager* gm = GM();
  const size_t n = belt.size();
  const bool open = ConveyorPanel::InfoOf(belt.front())->Type == TYPE::BEGIN;
  // What stands on the belt now; an empty record is a gap (its cell lets it go).
  std::vector<GamePiece*>& pieces = scratchPieces_;
  std::vector<LineBreaker*>& tokens = scratchTokens_;
  pieces.assign(n, nullptr);
  tokens.assign(n, nullptr);
  for (size_t p = 0; p < n; ++p) {
    Board* cell = belt[p];
    // The else also takes a null piece, so a gap is null in the list either way.
    if (GamePiece* gp = cell->Piece(); gp && !cell->IsFilled()) gm->ForgetPiece(gp);
    else pieces[p] = gp;
    tokens[p] = cell->Breaker();
    cell->SetPiece(nullptr);
    cell->RemoveBreaker();
  }
  for (size_t p = 1; p < n; ++p) {
    belt[p]->SetPiece(pieces[p - 1]);
    belt[p]->SetBreaker(tokens[p - 1]);
  }
  Board* first = belt.front();
  if (!open) {
    first->SetPiece(pieces[n - 1]);
    first->SetBreaker(tokens[n - 1]);
  } else if (GamePiece* gone = pieces[n - 1]; gone && gone->GO()) {
    // The end piece leaves through the exit; its copy (and its token's) comes in at the entrance.
    Board* last = belt.back();
    // Copied now, while the leaving record still holds its values; Gone gives that record back
    // when the slide ends.
    MakeCopy(gm, first, *gone);
    const rt::Vector3 in = ConveyorPanel::GetInPosition(first);
    if (rt::GameObject* view = first->Piece()->GO()) {
      // The copy's view starts at the entrance; the loop at the end of this method slides it to
      // the cell's centre with the others.
      view->transform()->SetPosition(in);
      SetDepth(view, MOVE_DEPTH);
    }
    if (LineBreaker* token = tokens[n - 1]) {
      first->ResetBreaker(token->Type(), false);
      LineBreaker* entering = first->Breaker();
      entering->SetPosition(in);
      if (rt::GameObject* view = entering->GO()) SetDepth(view, MOVE_DEPTH - kTokenAbovePiece);
      entering->SetState(LineBreaker::STATE::STABLE);
      // Unlike the piece, the old token does not slide out; it is removed as soon as its copy is
      // in place.
      token->Remove();
    }
    rt::GameObject* view = gone->GO();
    SetDepth(view, MOVE_DEPTH);
    rt::Vector3 out = ConveyorPanel::GetOutPosition(last);
    // The tween moves all three axes, so the target takes the view's current z, or the slide would
    // undo the depth just set.
    out.z = view->transform()->position().z;
    MovePieceAndRemove(gone, out, {});
  } else {
    // Nothing leaves: a token lying on the empty end cell goes with the gap.
    if (pieces[n - 1]) gm->ForgetPiece(pieces[n - 1]);
    if (LineBreaker* token = tokens[n - 1]) token->Remove();
  }
  // Runs after the reassignment, so each view slides to the cell that now owns its piece. On a
  // loop this includes the piece going from the last cell back to the first.
  for (Board* cell : belt) {
    if (cell->Piece() && cell->Piece()->GO()) {
      rt::Vector3 pos = cell->Position();
      pos.z = cell->Piece()->GO()->transform()->position().z;
      MovePieceToBoardCenter(cell, pos, {});
    }
    if (Conveyor* view = BeltViewOf(cell)) view->Move(MOVE_DUR);
  }
}

// Finds the Conveyor component on the cell's back layer and remembers it under the view's instance
// id, so the component is looked up again only when that view has been replaced. A view without
// the component is remembered as null.
Conveyor* ConveyorPump::BeltViewOf(Board* cell) {
  BoardPanel* bp = cell->Panel();
  rt::GameObject* back = bp ? bp->Item(BoardPanel::TYPE::BACK) : nullptr;
  if (!back) return nullptr;
  // Changes the list only on the first call after a reset has emptied it.
  beltViews_.resize(GameManager::kCellCount);
  BeltView& known = beltViews_[static_cast<size_t>(cell->X() + GameManager::WIDTH * cell->Y())];
  if (known.viewId != back->GetInstanceID()) known = {back->GetInstanceID(), back->GetComponent<Conveyor>()};
  return known.view;
}

// Takes a count and an entry in leaving_, both undone by Gone. Without a view there is no slide:
// onComplete runs at once and the record is left as it is.
void ConveyorPump::MovePieceAndRemove(GamePiece* gp, const rt::Vector3& pos, Action onComplete) {
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  if (!view) {
    if (onComplete) onComplete();
    return;
  }
  ++moveCount;
  leaving_.push_back(gp);
  tw::Tween* slide = tw::DOMove(view->transform(), pos, MOVE_DUR)->SetEase(tw::Ease::Linear);
  // Two words in the usual case, so the callback needs no heap.
  if (onComplete)
    slide->OnComplete([this, gp, onComplete = std::move(onComplete)] {
      Gone(gp);
      onComplete();
    });
  else
    slide->OnComplete([this, gp] { Gone(gp); });
}

void ConveyorPump::Gone(GamePiece* gp) {
  std::erase(leaving_, gp);
  // The view goes back first, so a listener counting the kind's views no longer counts it.
  gp->RemovePiece(gp->GO());
  QKVRelay::FireOnRemovedPieceByConveyor(gp);
  // The view was already handed back above, so the record lets go of it before Remove runs.
  gp->SetGO(nullptr);
  gp->Remove();
  GM()->ForgetPiece(gp);
  --moveCount;
}

// Slides the view of the piece that the cell already owns. Without a view nothing is counted and
// onComplete is not called, unlike in MovePieceAndRemove.
void ConveyorPump::MovePieceToBoardCenter(Board* bd, const rt::Vector3& pos, std::function<void(Board*)> onComplete) {
  rt::GameObject* view = bd->Piece() ? bd->Piece()->GO() : nullptr;
  if (!view) return;
  ++moveCount;
  // The cell counts as moving until its piece has arrived, as during a fall.
  bd->SetUnstableCount(bd->UnstableCount() + 1);
  // The token's slide is not counted by itself: it lasts as long as the piece's, and Arrived
  // places both.
  if (LineBreaker* token = bd->Breaker())
    if (rt::GameObject* tokenView = token->GO()) {
      const rt::Vector3 to{pos.x, pos.y, tokenView->transform()->position().z};
      // Tagged as the token's fall: a token released meanwhile ends the slide at once.
      tw::DOMove(tokenView->transform(), to, MOVE_DUR)->SetEase(tw::Ease::Linear)->SetId(QKVUtils::ViewTweenId(tokenView, 0));
    }
  tw::Tween* slide = tw::DOMove(view->transform(), pos, MOVE_DUR)->SetEase(tw::Ease::Linear);
  if (onComplete)
    slide->OnComplete([this, bd, onComplete = std::move(onComplete)] {
      Arrived(bd);
      onComplete(bd);
    });
  else
    slide->OnComplete([this, bd] { Arrived(bd); });
}

// Undoes both counts taken by MovePieceToBoardCenter. The piece and token are read from the cell
// again, as either may have gone during the slide.
void ConveyorPump::Arrived(Board* bd) {
  if (GamePiece* gp = bd->Piece()) gp->SetPosition(bd->Position());
  if (LineBreaker* token = bd->Breaker()) token->SetPosition(bd->Position());
  bd->SetUnstableCount(bd->UnstableCount() - 1);
  --moveCount;
}

// Hands each treasure piece on the board to CollectTreasure wherever it stands, without comparing
// its cell with the goal cells here. IsFilled is tested first because PD is dereferenced.
void ConveyorPump::CheckCollectTreasure() {
  GameManager* gm = GM();
  for (int x = 0; x < GameManager::WIDTH; ++x)
    for (int y = 0; y < GameManager::HEIGHT; ++y) {
      Board* bd = gm->Item(x, y);
      if (bd && bd->IsFilled() && bd->PD()->IsTreasurePiece()) gm->CollectTreasure(bd->Piece());
    }
}
