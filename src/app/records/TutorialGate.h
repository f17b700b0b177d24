#pragma once
// What the play screen and the ready popup ask of the tutorial overlay (`TutorialOverlayHandler`, a
// later layer, which installs itself here). The inert default is "no lesson": none is available and none
// shows; the booster-lesson stage is a fixed fact of the game, answered the same with or without it.
#include <memory>
#include <string>

#include "runtime/Math.h"

class ITutorialGate {
 public:
  virtual ~ITutorialGate() = default;
  // The id of the lesson to show for the stage (a level's global index, or a booster stage below 0); ""
  // for none.
  virtual std::string GetAvailable(int /*stage*/) { return {}; }
  // -1 for global level 14 (the score booster's lesson), -2 for 25 (the bomb booster's), else 0.
  virtual int GetBoostItemTutorialStage(int levelIndex) { return levelIndex == 14 ? -1 : levelIndex == 25 ? -2 : 0; }
  // Shows the overlay running the lesson, which is marked done at once.
  virtual void Activate(const std::string& /*id*/) {}
  // The overlay camera's position (the ready popup moves it in front of itself for a booster lesson).
  virtual void SetCamPos(rt::Vector3 /*pos*/) {}
  // A lesson is on screen; the back key then closes the lesson only.
  virtual bool IsShowing() const { return false; }
  virtual void Close() {}
};

class TutorialGate {
 public:
  static ITutorialGate& Get();
  // Null puts the inert default back (also done by the runtime's reset).
  static void Set(std::shared_ptr<ITutorialGate> gate);
};
