#pragma once
// A polyline drawn as a ribbon in the x-y plane, its width and colour running from the start values
// to the end values along the points. Points are in world space, or in the object's space when
// useWorldSpace is off. As a colour source it reads the start colour and sets both.
#include <vector>

#include "runtime/ColorSource.h"
#include "runtime/draw/Renderer.h"

namespace rt {

class LineRenderer : public Renderer, public IColorSource {
  RT_COMPONENT(LineRenderer, Renderer, "Engine.LineRenderer")

 public:
  float startWidth = 1.f;
  float endWidth = 1.f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n) { positions_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void SetVertexCount(int n) { SetPositionCount(n); }
  // Out-of-range indices are ignored (read as zero).
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  const std::vector<Vector3>& positions() const { return positions_; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(const Color& start, const Color& end) {
    startColor = start;
    endColor = end;
  }

  Color GetColor() const override { return startColor; }
  void SetColor(const Color& c) override { SetColors(c, c); }

  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;

 private:
  // The points in world space (the first again at the end of a loop), into `out`.
  void WorldPoints(std::vector<Vector3>& out) const;
  std::vector<Vector3> positions_;
};

}  // namespace rt
