/*
 * Joins the game's two tutorial interfaces to the overlay by forwarding each call to its static
 * functions and data, so the link holds no state of its own.
 */
#include "tutorial/overlay/TutorialLink.h"

#include "engine/GameManager.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"

TutorialLink& TutorialLink::Instance() {
  static TutorialLink* link = new TutorialLink();  // Never destroyed: controllers may outlive statics.
  return *link;
}

void TutorialLink::InstallOn(GameManager* gm) {
  if (gm) gm->tutorial = &Instance();
}

std::string TutorialLink::GetAvailable(int stage) { return TutorialOverlayHandler::GetAvailable(stage); }

int TutorialLink::GetBoostItemTutorialStage(int levelIndex) {
  return TutorialOverlayHandler::GetBoostItemTutorialStage(levelIndex);
}

void TutorialLink::Activate(const std::string& id) { TutorialOverlayHandler::Activate(id); }

// Only stored here: OnEnterUIOveray reads it once to place the camera and the form, so it has to
// be set before Activate and does not move a lesson already open.
void TutorialLink::SetCamPos(rt::Vector3 pos) { TutorialOverlayHandler::camPos = pos; }

bool TutorialLink::IsShowing() const { return TutorialOverlayHandler::IsActive(); }

void TutorialLink::Close() { TutorialOverlayHandler::Deactivate(); }

bool TutorialLink::IsActive() const { return TutorialOverlayHandler::IsActive(); }

const std::vector<Point>& TutorialLink::TutorialInOrderBlks() const { return TutorialOverlayHandler::TutorialInOrderBlks(); }

int TutorialLink::GetBoostItemTutorialStage(int globalIndex) const {
  return TutorialOverlayHandler::GetBoostItemTutorialStage(globalIndex);
}
