#pragma once
// The view of a portal cell ("PortalA" at an entrance, "PortalB" at an exit). A portal never takes
// taps: its collider goes off when the cell takes the view. Its icon spins (PortalAnimation).
#include "engine/Panel.h"

namespace rt {
class Transform;
}

class Portal : public Panel {
  RT_COMPONENT(Portal, Panel, "Puzzle.Portal")

 public:
  void Setup();
};

// Turns the portal's icon about its own z axis by half a turn a second, whatever the frame rate, for
// as long as the view is active: the positive sense, or the negative one when isReverse is set.
class PortalAnimation : public rt::Behaviour {
  RT_COMPONENT(PortalAnimation, rt::Behaviour, "Puzzle.PortalAnimation")

 public:
  static constexpr float kDegreesPerSecond = 180.f;
  rt::Transform* icon = nullptr;
  bool isReverse = false;

  void Update() override;
};
