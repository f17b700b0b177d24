#pragma once
// Moves (and optionally scales) an object once, when it is created, so that it keeps its distance to a
// screen edge, or its relative place between two edges, when the camera's aspect differs from the
// design aspect (2/3 in portrait, 1.5 in landscape).
//
// The horizontal step always runs; the vertical one only on screens narrower than the design. Each
// moves only its own axis, so an object anchored to a side and to the top or bottom keeps both moves.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
}

class GUIAnchor2 : public rt::Behaviour {
  RT_COMPONENT(GUIAnchor2, rt::Behaviour, "GUIAnchor2")

 public:
  // The aspects the layout adapts to, exclusive at both ends.
  struct Range {
    float min = 0.f;
    float max = 2.f;
    std::string ToString() const;
  };
  struct Anchor {
    bool left = false, right = false, top = false, bottom = false;
  };
  enum class eScaleType { NONE = 0, ALL = 1, HORIZON = 2, ORTH_ALL = 3, ORTH_HORIZON = 4 };

  GUIAnchor2() = default;

  rt::Ref<rt::Camera> viewCamera;  // the main camera when empty
  Range range;
  Anchor anchor;
  eScaleType scale = eScaleType::NONE;
  float rate = 1.f;

  rt::Vector3 position;    // world position captured at creation
  rt::Vector3 localScale;  // local scale captured at creation
  float _aspect = 1.5f;    // the design aspect chosen at layout

  // The orientation rules without the rotation lock.
  static bool IsPortrate();

  void RecalcLayout();
  void RecalcLayoutNormal(float cameraAspect);
  void RecalcLayoutOrthgraphic(float cameraAspect);

  void Awake() override;

 private:
  rt::Camera* camera_ = nullptr;  // the camera of the running layout
};
