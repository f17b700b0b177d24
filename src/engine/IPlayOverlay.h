#pragma once
// What the puzzle engine asks of the play screen's overlay. The overlay (a later layer) implements it
// and hands itself to the controller (GameManager::playOverlayHandler); without one the engine runs
// with this inert default: input is allowed, no booster is armed and nothing is shown.
#include "engine/PuzzleTypes.h"

class IPlayOverlay {
 public:
  virtual ~IPlayOverlay() = default;
  // While true the piece trackers pass pointer events on to the controller.
  virtual bool canUseItem() const { return true; }
  // The armed in-level booster; while one is armed the idle phase does not count down to a hint.
  virtual GAME_ITEM equipment() const { return GAME_ITEM::NONE; }
  // Arms the bomb booster bought before the level.
  virtual void AllocateStartBombItem() {}
  // Shows the extra-moves hand (its three-move or five-move animation) and hides it again.
  virtual void AnimateMoreMoveHand(int /*count*/) {}
  virtual void StopMoreMoveHand() {}
};
