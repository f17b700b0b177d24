#pragma once
// A sprite: a rectangle of a texture with a pivot, nine-slice borders and a pixels-per-unit scale.
// Sprites of an atlas may be stored turned a quarter clockwise; uvCorners() undoes that.
#include <array>
#include <memory>
#include <string>

#include "runtime/Math.h"

namespace rt {

class Texture2D;

class Sprite {
 public:
  // rect: pixels from the texture's bottom-left corner (of the stored, possibly turned, image);
  // pivot: fractions of the upright size from its bottom-left corner; border: left, bottom, right, top
  // in pixels of the upright image.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.f, const Vector4& border = {}, bool rotated = false);

  std::string name;
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }  // fractions
  Vector4 border() const { return border_; }
  float pixelsPerUnit() const { return ppu_; }
  bool rotated() const { return rotated_; }
  bool placeholder = false;  // the magenta stand-in for a missing sprite

  // The upright size in pixels and in world units.
  Vector2 pixelSize() const { return rotated_ ? Vector2(rect_.height, rect_.width) : Vector2(rect_.width, rect_.height); }
  Vector2 size() const { return pixelSize() / ppu_; }
  // Texture coordinates (0..1, bottom-left origin) of the upright corners: lower left, lower right,
  // upper left, upper right.
  const std::array<Vector2, 4>& uvCorners() const { return uv_; }
  // The quad's corners in local units around the pivot, same order.
  std::array<Vector3, 4> vertices() const;
  // Local box of the quad.
  Bounds bounds() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_;
  float ppu_ = 100.f;
  bool rotated_ = false;
  std::array<Vector2, 4> uv_{};
};

}  // namespace rt
