#pragma once
// A coloured disc, or a ring, in `divideCount` segments between an inner and an outer radius, coloured
// by its vertices from `innerColor` to `outerColor` (a transparent outer colour makes a soft spot).
// Built when it starts and again when its colour changes.
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

class PlaneRoundSpotObject : public rt::Behaviour {
  RT_COMPONENT(PlaneRoundSpotObject, rt::Behaviour, "PlaneRoundSpotObject")

 public:
  PlaneRoundSpotObject() = default;

  // Segments are kept within these (logged): fewer than 3 is no shape, and a huge count no memory.
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 4096;

  int divideCount = 36;
  float innerRadius = 0.f;  // 0 or less: a filled disc
  float outerRadius = 1.f;
  rt::Color innerColor = rt::Color::white();
  rt::Color outerColor = rt::Color::black();

  // Reads `innerColor`; writing a new colour makes both colours that colour and rebuilds.
  rt::Color color() const { return innerColor; }
  void SetColor(const rt::Color& c);
  // Reads `innerColor`; writing a new colour makes it the inner colour, the same colour transparent the
  // outer one, and rebuilds.
  rt::Color colorOuterBlur() const { return innerColor; }
  void SetColorOuterBlur(const rt::Color& c);

  // Segments from the upward axis towards +x; segment i at (i + 0.5) x 360 / n degrees.
  std::vector<rt::Vector3> BuildVertices() const;
  std::vector<rt::Vector2> BuildUvs() const;
  std::vector<int> BuildTriangles() const;
  std::vector<rt::Color> BuildColors() const;
  // A new mesh for the object's mesh filter, its bounds the square around the whole disc.
  void BuildMesh();

  void Start() override { BuildMesh(); }

 private:
  int Segments() const;
  bool IsRing() const { return innerRadius > 0.f; }
};
