#pragma once
// Puts its object on one of nine anchor points of the screen, inset by some screen pixels, once before
// its first frame. The camera's orthographic size turns pixels into world units.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

class AnchorMultiResolution : public rt::Behaviour {
  RT_COMPONENT(AnchorMultiResolution, rt::Behaviour, "AnchorMultiResolution")

 public:
  enum class ScreenAnchor {
    TopLeft = 0, TopCenter = 1, TopRight = 2,
    CenterLeft = 3, Center = 4, CenterRight = 5,
    BottomLeft = 6, BottomCenter = 7, BottomRight = 8
  };

  AnchorMultiResolution() = default;

  ScreenAnchor anchor = ScreenAnchor::Center;
  float pixelInsetX = 0.f, pixelInsetY = 0.f;
  float xTransform = 0.f, yTransform = 0.f;
  // Taken from the main camera when that is orthographic; otherwise as set.
  rt::Ref<rt::Transform> mainCamera;
  float orthoSize = 1.f;
  float pixelFactor = 1.f;  // world units per screen pixel
  float screenX = 0.f, screenY = 0.f;

  void setAnchor();

  void Start() override { setAnchor(); }
};
