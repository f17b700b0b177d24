/*
 * Passes pointer events on board views to the controller or the relay, with the cell in PT as the
 * argument. The piece events share one gate, InputTarget, which is asked anew at each event, so a
 * press let through does not promise that its release will be.
 */
#include "engine/Trackers.h"

#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"

namespace {
// The controller, when one exists and the play overlay lets the player touch the board.
GameManager* InputTarget() {
  GameManager* gm = QKVUtils::GM;
  return gm && gm->PlayOverlay()->canUseItem() ? gm : nullptr;
}
}  // namespace

void PieceTracker::OnPointerPressed() {
  if (GameManager* gm = InputTarget()) gm->OnMouseDownEvent(PT);
}

void PieceTracker::OnPointerEntered() {
  if (GameManager* gm = InputTarget()) gm->OnMouseEnterEvent(PT);
}

void PieceTracker::OnPointerReleased() {
  if (GameManager* gm = InputTarget()) gm->OnMouseUpEvent(PT);
}

void PieceTracker::OnPointerTapped() {
  if (InputTarget()) QKVRelay::FireOnClickPiece(PT);
}

void PanelTracker::OnEnable() { QKVUtils::autoScale(gameObject()); }

void PanelTracker::OnPointerTapped() { QKVRelay::FireOnClickPanel(PT); }
