#pragma once
// Plays a lesson through as a player would, from its script's table: for each phase it waits until the
// phase shows, then draws the link over exactly its movable cells (in their order; a ring is closed back
// on its first cell), taps the focus object of a targeted focus phase or the single cell of a targeted
// one-cell phase, and taps the next or done button (else a shown cell, else the curtain) of a phase
// that waits for any tap. What went wrong is collected as text; an empty text is a lesson played through.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "tutorial/scripts/ScriptRegistry.h"

namespace tuttest {

class LessonPlayer {
 public:
  explicit LessonPlayer(TutorialTest& t) : t_(t) {}
  // Called before each link is drawn with the phase's step (the table test lays its cells then).
  std::function<void(const TutorialScript::Step&)> beforeLink;
  // Draw rings closed: back onto the first cell after the last (the engine's own closed loop). Off, the
  // link is exactly the movable cells (a table that lists the first cell again closes its ring itself).
  bool closeRings = false;
  // Check, as each phase shows, that its holes stand where the player sees what they show: each cell's
  // mask over the cell as the play screen's camera shows it, a focus mask over its object as that
  // object's camera shows it, all on the screen.
  bool checkPlacement = false;

  std::string Play(const TutorialScript::Script& script);

  int links = 0, taps = 0;

 private:
  bool WaitForNewPhase(double seconds);
  std::string Act(const TutorialScript::Step& step);
  std::string Placement(const TutorialOverlayHandler::Phase& p) const;
  TutorialTest& t_;
  std::shared_ptr<TutorialOverlayHandler::Phase> last_;
};

// The cells of a phase's link, in the order the player draws them.
std::vector<std::pair<int, int>> LinkCells(const TutorialScript::Step& step, bool closeRing);
// Whether the cells form a ring: every cell a neighbour of the one before and the last of the first.
bool IsRing(const std::vector<std::pair<int, int>>& cells);

}  // namespace tuttest
