#pragma once
// The touch trackers of board views. Each knows the cell whose piece or panel its view shows (the
// records write it whenever they bind or move a view) and turns the runtime's pointer events on the
// view's collider into the controller's link input and the relay's tap events.
#include "framework/util/Point.h"
#include "runtime/Behaviour.h"
#include "runtime/physics/PointerEvents.h"

// On a piece view: press, enter and release drive the link; a release over the same view is a tap.
// Events pass only while the play overlay lets the player touch the board.
class PieceTracker : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(PieceTracker, rt::Behaviour, "Puzzle.PieceTracker")

 public:
  Point PT;

  void OnPointerPressed() override;
  void OnPointerEntered() override;
  void OnPointerReleased() override;
  void OnPointerTapped() override;
};

// On a panel layer or stick view: a tap reports the panel (always, whatever the overlay allows), and
// the view is fitted to one cell whenever it becomes active.
class PanelTracker : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(PanelTracker, rt::Behaviour, "Puzzle.PanelTracker")

 public:
  Point PT;

  void OnEnable() override;
  void OnPointerTapped() override;
};
