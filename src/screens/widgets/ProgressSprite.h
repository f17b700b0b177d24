#pragma once
// A plain sprite drawn up to a percentage: the quad shrinks towards its left edge, and shows either the
// left part of the image (`IsLeftDraw`) or its right part. Writing `Percent` rewrites the quad at once.
#include <array>

#include "runtime/tk/Sprite.h"

class ProgressSprite : public rt::tk::BaseSprite {
  RT_COMPONENT(ProgressSprite, rt::tk::BaseSprite, "ProgressSprite")

 public:
  ProgressSprite() = default;

  // 0 to 100; a value outside is clamped and one that is not a number counts as 0 (both logged).
  float Percent() const { return _percent; }
  void SetPercent(float value);
  // Writing a new value rebuilds the mesh; writing the current one does nothing.
  bool IsLeftDraw() const { return _isLeftDraw; }
  void SetIsLeftDraw(bool value);

  // The quad cut to the percentage: lower left, lower right, upper left, upper right, scaled.
  std::array<rt::Vector3, 4> GetVertices(const rt::Vector3 (&positions)[4], const rt::Vector3& scale) const;
  // Their texture points; `isFlipped` for a sprite stored rotated.
  std::array<rt::Vector2, 4> SetUvs(const rt::Vector2 (&uvs)[4], bool isFlipped) const;

  void ForceBuild() override { Build(); }
  void UpdateVertices() override;
  void UpdateGeometry() override { Build(); }
  void Build() override;

 private:
  float _percent = 0.f;
  bool _isLeftDraw = false;
};
