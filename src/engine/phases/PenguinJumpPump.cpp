/*
 * Swaps penguins upward and waits for the views to land. Next starts every possible jump in one
 * pass, counting each in jumpCount_, and later calls wait until the count is back at zero before
 * going to the spawn phase. JumpPenguin exchanges the pieces in the cells at once while the tween
 * moves only the views; Land then makes both cells stable and runs the callback that lowers the
 * count.
 */
#include "engine/phases/PenguinJumpPump.h"

#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "engine/phases/Phases.h"
#include "framework/diagnostics/Debugger.h"
#include "pieces/NormalPiece.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
namespace tw = rt::tw;

namespace {
bool IsPenguin(const Board* bd) { return bd && bd->IsFilled() && bd->PD()->Is(PieceCode::PenguinPiece); }
bool Stealable(const Board* bd) { return bd->Panel() && bd->Panel()->IsStealable(); }
}  // namespace

long long PenguinJumpPump::TweenId(const GameManager* gm) { return QKVUtils::ViewTweenId(gm, 7); }

void PenguinJumpPump::ResetPump() {
  tw::Kill(TweenId(GM()));
  jumpCount_ = 0;
  jumped_ = false;
  ++generation_;
  jumps_.ReleaseAll();
}

// A cell without a panel definition ends the walk like a real cell; only holes are skipped.
Board* PenguinJumpPump::FindTop(Board* bd) {
  Board* top = bd ? bd->Top() : nullptr;
  while (top && top->PND() && top->PND()->Is(PanelCode::EmptyPanel)) top = top->Top();
  return top;
}

bool PenguinJumpPump::CanJumpTo(const Board* top) {
  // A cell already swapping in this pass (the piece a penguin above has just sent down) is left
  // alone: a second jump would move the same view twice at once.
  return top && top->IsStable() && top->IsFilled() && !top->IsBlockedDown() && !top->PD()->Is(PieceCode::PenguinPiece) &&
         top->Piece()->IsFallable() && Stealable(top);
}

GamePump* PenguinJumpPump::Next() {
  GameManager* gm = GM();
  if (jumpCount_ > 0) return this;
  // Without this flag the landed penguins would start climbing again in the same turn.
  if (jumped_) {
    jumped_ = false;
    return gm->penguinSpawnPump;
  }
  if (!gm->IsAllBoardStable()) return this;
  // With penguins at heights 5 and 4 and a plain piece at 6, the upper one swaps with 6 first.
  // Cell 5 is then in SWAP, so the lower penguin finds it unstable and stays at 4 this turn.
  for (int y = GameManager::HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < GameManager::WIDTH; ++x) {
      Board* bd = gm->Item(x, y);
      if (!IsPenguin(bd) || !Stealable(bd)) continue;
      Board* top = FindTop(bd);
      if (!top) {
        bd->ResetPiece(gm->BasicPieceType(), bd->ColorIndex(), -1);
        continue;
      }
      if (!CanJumpTo(top)) continue;
      // Counted before the call, because JumpPenguin can run its callback immediately.
      ++jumpCount_;
      JumpPenguin(bd, top, [this] { --jumpCount_; });
    }
  }
  if (jumpCount_ <= 0) return gm->penguinSpawnPump;
  jumped_ = true;
  return this;
}

void PenguinJumpPump::JumpPenguin(Board* bd, Board* top, Action onComplete) {
  Pallomir::Diagnostics::Debugger::Assert(bd != nullptr, "PenguinJumpPump.JumpPenguin : Board is null.");
  if (!bd || !top) {
    if (onComplete) onComplete();
    return;
  }
  // The token belongs with the piece that moves down, so it changes cells along with it.
  if (LineBreaker* token = top->Breaker()) {
    top->RemoveBreaker();
    bd->SetBreaker(token);
    token->Drop(bd, {});
  }
  // SWAP keeps the board from counting as stable and stops another jump into these cells until
  // Land.
  bd->SetState(Board::STATE::SWAP);
  top->SetState(Board::STATE::SWAP);
  GamePiece* penguin = bd->Piece();
  GamePiece* other = top->Piece();
  // The records change cells; each tells its view's tracker the new point.
  bd->SetPiece(other);
  top->SetPiece(penguin);

  // Both moves are joined, so they run side by side; a piece without a view is simply left out.
  tw::Sequence* seq = tw::NewSequence();
  if (rt::GameObject* down = other ? other->GO() : nullptr)
    seq->Join(tw::DOMoveY(down->transform(), bd->Position().y, kJumpSeconds)->SetEase(tw::Ease::OutQuart));
  if (rt::GameObject* up = penguin ? penguin->GO() : nullptr)
    seq->Join(tw::DOMoveY(up->transform(), top->Position().y, kJumpSeconds)->SetEase(tw::Ease::InOutBack));
  seq->SetId(TweenId(GM()))->SetTarget(GM());
  const unsigned generation = generation_;
  const int slot = jumps_.Acquire();
  jumps_[slot] = Jump{bd, top, std::move(onComplete)};
  seq->OnComplete([this, slot, generation] { Land(slot, generation); });
}

void PenguinJumpPump::Land(int slot, unsigned generation) {
  // The generation must match as well as the slot, since after a reset the same slot number may
  // already hold a jump of the new level.
  if (generation != generation_ || !jumps_.Valid(slot)) return;
  // Moved out and released first, so the callback runs with the slot already free.
  Jump jump = std::move(jumps_[slot]);
  jumps_.Release(slot);
  jump.bd->SetState(Board::STATE::STABLE);
  jump.top->SetState(Board::STATE::STABLE);
  if (jump.done) jump.done();
}
