#pragma once
// Puts its object on the top or bottom edge of the screen's safe area once, when it is created: only
// the vertical position changes, so that the object lies on that edge as seen through `cam`.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
}

class SafeAreaController : public rt::Behaviour {
  RT_COMPONENT(SafeAreaController, rt::Behaviour, "SafeAreaController")

 public:
  enum class Anchor { TOP = 0, BOTTOM = 1 };

  SafeAreaController() = default;

  rt::Ref<rt::Camera> cam;
  Anchor anchor = Anchor::TOP;

  // `sa` in screen pixels, origin at the bottom left.
  void ApplySafeArea(const rt::Rect& sa);

  void Awake() override;

 private:
  rt::Transform* myTransform = nullptr;
};
