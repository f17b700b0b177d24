#pragma once
// Sliced and tiled sprites: one sprite drawn over a rectangle of `dimensions` pixels. A sliced sprite
// keeps its four corners at their own size and stretches its edges and centre (nine regions, 16
// vertices); a tiled sprite repeats the whole sprite at its pixel size and cuts the last row and column.
#include "runtime/tk/Sprite.h"

namespace rt::tk {

// What a sliced build works from; sprite kinds that lay the regions out differently (tiling the edges)
// receive it in BuildSlicedMesh.
struct SlicedGeometryInput {
  const SpriteDefinition* definition = nullptr;
  Vector3 scale{1, 1, 1};
  Vector2 dimensions;
  Vector2 borderBottomLeft;  // (left, bottom) fractions of the sprite's size
  Vector2 borderTopRight;    // (right, top)
  Anchor anchor = Anchor::LowerLeft;
  float colliderOffsetZ = 0.f;
  float colliderExtentZ = 0.5f;
  bool borderOnly = false;
};

class SlicedSprite : public BaseSprite {
  RT_COMPONENT(SlicedSprite, BaseSprite, "Toolkit.SlicedSprite")

 public:
  SlicedSprite() = default;

  Vector2 dimensions() const { return dimensions_; }
  void SetDimensions(const Vector2& pixels);
  Vector2 borderBottomLeft() const { return borderBottomLeft_; }
  Vector2 borderTopRight() const { return borderTopRight_; }
  // Fractions of the sprite's size (0 to 1): (left, bottom) and (right, top).
  void SetBorder(float left, float bottom, float right, float top);
  Anchor anchor() const { return anchor_; }
  void SetAnchor(Anchor a);
  bool borderOnly() const { return borderOnly_; }
  void SetBorderOnly(bool value);
  // The box collider's depth centre and half-depth.
  float colliderOffsetZ = 0.f;
  float colliderExtentZ = 0.5f;
  // Whether the sprite adds and sizes a box collider to its rectangle (off by default: UI items
  // bring their own).
  bool createBoxCollider = false;

  // The collider box of the last build (centre and extents, local space).
  const Bounds& colliderBounds() const { return colliderBounds_; }
  Bounds GetUntrimmedBounds() const override { return colliderBounds_; }

  void UpdateVertices() override;
  void UpdateGeometry() override;
  void Build() override;

 protected:
  SlicedGeometryInput GeometryInput() const;
  // Writes the whole mesh (vertices, uvs, triangles) and the collider box. The stretched nine-slice;
  // kinds that tile override it.
  virtual void BuildSlicedMesh(const SlicedGeometryInput& in, SpriteMesh& mesh, Bounds& collider);

 private:
  Vector2 dimensions_{50, 50};
  Vector2 borderBottomLeft_{0.2f, 0.2f};
  Vector2 borderTopRight_{0.2f, 0.2f};
  Anchor anchor_ = Anchor::LowerLeft;
  bool borderOnly_ = false;
  Bounds colliderBounds_;
};

class TiledSprite : public BaseSprite {
  RT_COMPONENT(TiledSprite, BaseSprite, "Toolkit.TiledSprite")

 public:
  TiledSprite() = default;

  Vector2 dimensions() const { return dimensions_; }
  void SetDimensions(const Vector2& pixels);
  Anchor anchor() const { return anchor_; }
  void SetAnchor(Anchor a);
  float colliderOffsetZ = 0.f;
  float colliderExtentZ = 0.5f;
  bool createBoxCollider = false;

  const Bounds& colliderBounds() const { return colliderBounds_; }
  Bounds GetUntrimmedBounds() const override { return colliderBounds_; }

  void UpdateVertices() override { Build(); }
  void UpdateGeometry() override { Build(); }
  void Build() override;

 private:
  Vector2 dimensions_{50, 50};
  Anchor anchor_ = Anchor::LowerLeft;
  Bounds colliderBounds_;
};

// A point (a, b) of a sprite's own texture, as fractions along its right and up, to atlas texture
// coordinates; rotated sprites swap the axes.
Vector2 SpriteUv(const SpriteDefinition& d, float a, float b);

}  // namespace rt::tk
