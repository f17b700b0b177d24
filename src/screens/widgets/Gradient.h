#pragma once
// A mesh effect for the UI toolkit: colours a graphic's vertices from `bottomColor` at its lowest
// vertex to `topColor` at its highest. A mesh with every vertex at one height has no range to spread
// over and takes the colour half way between the two.
#include "runtime/Math.h"
#include "runtime/ui/Graphic.h"

namespace QVCommon {

class Gradient : public rt::ui::BaseMeshEffect {
  RT_COMPONENT(Gradient, rt::ui::BaseMeshEffect, "QVCommon.Gradient")

 public:
  Gradient() = default;

  rt::Color32 topColor{255, 255, 255, 255};
  rt::Color32 bottomColor{0, 0, 0, 255};

  void ModifyMesh(rt::ui::VertexHelper& vh) override;
};

}  // namespace QVCommon
