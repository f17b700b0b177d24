#pragma once
// What the puzzle engine asks of the tutorial overlay (a later layer implements it and hands itself to
// the controller, GameManager::tutorial). The inert default is "no tutorial": none is active and no cells
// are prescribed. The booster-tutorial stage of a level is a fixed fact of the game that the tutorial
// owns; the default answers it too, so the score booster behaves the same with or without the overlay.
#include <vector>

#include "framework/util/Point.h"

class ITutorial {
 public:
  virtual ~ITutorial() = default;
  // A tutorial overlay is live: the idle phase shows no hint and starts no shuffle meanwhile.
  virtual bool IsActive() const { return false; }
  // The cells a tutorial step wants linked, in order; empty when it prescribes none.
  virtual const std::vector<Point>& TutorialInOrderBlks() const {
    static const std::vector<Point> kNone;
    return kNone;
  }
  // -1 on the first pre-level booster tutorial (global level 14), -2 on the second (25), else 0.
  virtual int GetBoostItemTutorialStage(int globalIndex) const {
    return globalIndex == 14 ? -1 : globalIndex == 25 ? -2 : 0;
  }
};
