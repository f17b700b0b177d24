#pragma once
// Turns the one-quad mesh of a plain sprite into a nine-slice mesh (16 vertices, 54 indices) when it
// starts, so that scaling the object stretches only the middle column and row: the borders, divided by
// the object's scale at that moment, keep the size they have in the unscaled sprite. It can crop the
// texture to a sub-rectangle first. The source quad is copied once; later changes of the sprite are not
// followed.
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class Mesh;
namespace tk {
class BaseSprite;
}
}  // namespace rt

class SpriteExpand : public rt::Behaviour {
  RT_COMPONENT(SpriteExpand, rt::Behaviour, "SpriteExpand")

 public:
  SpriteExpand() = default;

  // The stretchable centre as fractions of the sprite: left border x, bottom border y, right border
  // 1 - (x + width), top border 1 - (y + height).
  rt::Rect marginRate{0.1f, 0.1f, 0.8f, 0.8f};
  // The part of the sprite's texture to show, as fractions.
  rt::Rect uvRate{0, 0, 1, 1};
  rt::Ref<rt::tk::BaseSprite> sprite;

  // Copies the quad of the object's mesh and builds the nine-slice mesh.
  void Init();
  // Builds and writes the nine-slice mesh; nothing without a mesh.
  void Commit();

  void Awake() override;
  void Start() override { Init(); }

 private:
  std::shared_ptr<rt::Mesh> _mesh;
  rt::Vector3 _vertices[4];
  rt::Vector2 _uvs[4];
  bool _flipTextureY = false;
  std::vector<rt::Vector3> _progressVertices;
  std::vector<rt::Vector2> _progressUvs;
  std::vector<int> _progressTriangles;
  std::vector<rt::Color> _progressColors;
};
