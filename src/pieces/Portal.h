#pragma once
// The view of a portal cell ("PortalA" at an entrance, "PortalB" at an exit). A portal never takes
// taps: its collider goes off when the cell takes the view.
#include "engine/Panel.h"

class Portal : public Panel {
  RT_COMPONENT(Portal, Panel, "Puzzle.Portal")

 public:
  void Setup();
};
