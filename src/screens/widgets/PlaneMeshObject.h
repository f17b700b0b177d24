#pragma once
// A textured quad built from a rectangle, a texture rectangle and a scale, with vertex colours when it
// is given exactly one colour per vertex. Built when it starts and again when its colour changes.
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class GameObject;
class Mesh;
}  // namespace rt

// Gives a built mesh to an object's mesh filter, adding the filter and a renderer when missing.
struct PlaneMeshes {
  static void Publish(rt::GameObject* go, std::shared_ptr<rt::Mesh> mesh);
};

class PlaneMeshObject : public rt::Behaviour {
  RT_COMPONENT(PlaneMeshObject, rt::Behaviour, "PlaneMeshObject")

 public:
  PlaneMeshObject() = default;

  rt::Rect region{-1, -1, 2, 2};
  rt::Rect uv{0, 0, 1, 1};
  rt::Vector3 scale{1, 1, 1};  // x and y scale the quad
  std::vector<rt::Color> colors;

  // The first vertex colour (white without colours). Writing a different one sets every entry and
  // rebuilds; nothing when there are no colours.
  rt::Color color() const;
  void SetColor(const rt::Color& c);

  // A new mesh for the object's mesh filter (added, with a renderer, when missing).
  void BuildMesh();

  void Start() override { BuildMesh(); }
};
