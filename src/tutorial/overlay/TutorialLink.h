#pragma once
// The tutorial as the rest of the game asks it: the play screen and the ready popup through the tutorial
// gate, the puzzle engine through its ITutorial (the controller's `tutorial`). Every answer comes from
// the overlay's static state, so one link serves the whole run.
#include <string>

#include "app/records/TutorialGate.h"
#include "engine/ITutorial.h"

class GameManager;

class TutorialLink final : public ITutorialGate, public ITutorial {
 public:
  // The one link of the run (never destroyed: the controller may hold it at exit).
  static TutorialLink& Instance();
  // Hands the link to a controller (the overlay does so whenever a lesson opens).
  static void InstallOn(GameManager* gm);

  // ITutorialGate
  std::string GetAvailable(int stage) override;
  int GetBoostItemTutorialStage(int levelIndex) override;
  void Activate(const std::string& id) override;
  void SetCamPos(rt::Vector3 pos) override;
  bool IsShowing() const override;
  void Close() override;

  // ITutorial
  bool IsActive() const override;
  const std::vector<Point>& TutorialInOrderBlks() const override;
  int GetBoostItemTutorialStage(int globalIndex) const override;
};
