#pragma once
// Shows part of the sprite beside it as a fill level: maps `value` between `min` and `max` to a
// fraction and cuts every quad of the object's mesh, geometry and texture alike, from the right
// (landscape) or from the top (portrait), so the image is clipped, not squeezed. Done once, when it
// starts, from the values of the screen asset.
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class Mesh;
}

class SpriteProgress : public rt::Behaviour {
  RT_COMPONENT(SpriteProgress, rt::Behaviour, "SpriteProgress")

 public:
  SpriteProgress() = default;

  enum class eSTYLE { eLANDSCAPE = 0, ePORTRATE = 1 };

  eSTYLE eStyle = eSTYLE::eLANDSCAPE;
  float min = 0.f;
  float max = 10.f;
  float value = 10.f;

  // The shown fraction for the current values: 0 to 1 (a value that is not a number shows nothing).
  float Fraction() const;
  // Cuts the stored quads by the fraction and writes them to the mesh; nothing when min equals max or
  // there is no mesh.
  void Commit();

  void Start() override;

 private:
  std::shared_ptr<rt::Mesh> _mesh;
  std::vector<rt::Vector3> _vertices;
  std::vector<rt::Vector2> _uvs;
  bool _flipTextureY = false;
  std::vector<rt::Vector3> _progressVertices;
  std::vector<rt::Vector2> _progressUvs;
};
