#pragma once
// What the puzzle engine asks of the play screen's overlay. The overlay (a later layer) implements it
// and hands itself to the controller; without one the engine runs with this inert default: input is
// allowed and nothing is shown.
class IPlayOverlay {
 public:
  virtual ~IPlayOverlay() = default;
  // While true the piece trackers pass pointer events on to the controller.
  virtual bool canUseItem() const { return true; }
};
