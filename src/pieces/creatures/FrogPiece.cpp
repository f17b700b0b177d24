/*
 * Turns a tap on a frog that has eaten enough into the game's readied frog, or takes that state
 * back. The count lives in the view and the amount needed in the piece kind, so the view goes
 * through Owner to compare them. Enabling the view starts its count over.
 */
#include "pieces/creatures/FrogPiece.h"

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/util/RuvoExtention.h"
#include "runtime/draw/Animator.h"

using Pallomir::Diagnostics::Debugger;

FrogPiece::FrogPiece() {
  destroyScore = 0;
  isFallable = true;
  isMatchable = false;
  isDestroyable = false;
  isSplashHitable = false;
  skin.assign(6, "Frog");
  missionSkin = "Frog";
}

void FrogPiece::OnPieceClick(GamePiece* gp) {
  GameManager* gm = GM();
  if (!gm || !gp || !gm->IsStable()) return;
  rt::GameObject* view = gp->GO();
  Frog* frog = view ? view->GetComponent<Frog>() : nullptr;
  // A frog still short of its fill ignores the tap, even when another frog is readied and could be
  // cancelled.
  if (!frog || !frog->IsReadyToJump()) return;
  gm->SetReadiedFrog(gm->ReadiedFrog() ? nullptr : gp->Owner());
}

// ---- The view ----

bool Frog::IsReadyToJump() const {
  Debugger::Assert(Owner != nullptr, "Frog.IsReadyToJump : GamePiece is null.");
  if (!Owner) return false;
  auto* kind = dynamic_cast<FrogPiece*>(Owner->PD());
  Debugger::Assert(kind != nullptr, "Frog.EatingCount : PieceDefinition is not FrogPiece.");
  return kind && eatingCount_ >= kind->fillingCount;
}

void Frog::SetEatingCount(int value) {
  if (value == eatingCount_) return;
  eatingCount_ = value;
  if (!Owner) return;
  auto* kind = dynamic_cast<FrogPiece*>(Owner->PD());
  Debugger::Assert(kind != nullptr, "Frog.EatingCount : PieceDefinition is not FrogPiece.");
  // With the default of 12, going from 11 to 12 lights the focus, and a lower count puts it out.
  if (kind && focusEffect) focusEffect->SetActive(eatingCount_ >= kind->fillingCount);
}

void Frog::ShowEatAnimation() {
  if (frog) frog->Play("slime_eat");
}

rt::Bounds Frog::GetBounds() { return VQExtention::RuvoExtention::GetBoundsRecursive(gameObject(), false); }

void Frog::OnEnable() {
  Block::OnEnable();
  if (focusEffect) focusEffect->SetActive(false);
  eatingCount_ = 0;
}
