#pragma once
// On screens of 16:9 and taller, moves its object (a child of a toolkit camera anchor) from the
// anchor's edge towards the centre, once, when it is created: down for an upper-row anchor, up for a
// lower-row one. Wider screens keep the authored layout.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt::tk {
class Camera;
class CameraAnchor;
}  // namespace rt::tk

class AnchorPosition : public rt::Behaviour {
  RT_COMPONENT(AnchorPosition, rt::Behaviour, "AnchorPosition")

 public:
  static constexpr float kMaxAspect = 0.56338f;  // just above 9:16
  static constexpr float kInset = 20.f;

  AnchorPosition() = default;

  rt::Ref<rt::tk::Camera> spriteCam;
  rt::Ref<rt::tk::CameraAnchor> anchor;

  void Awake() override;
};
