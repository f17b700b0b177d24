/*
 * Lays one sprite out over a rectangle given in pixels and derives a matching collider box.
 * Changing a setting rebuilds the whole mesh at once: Build clears it, looks up the current
 * sprite, writes vertices, texture coordinates and triangles, then fills the colours and
 * publishes. The sliced kind gathers its settings into a struct and passes them to an overridable
 * layout step, while the tiled kind lays out its quads in Build itself. Both start from the
 * anchor's offset and bake the scale into the vertices.
 */
#include "runtime/tk/SlicedSprite.h"

#include <cmath>

namespace rt::tk {

// Corner 0 of the definition stands for (0, 0) and corner 3 for (1, 1). On a rotated sprite a
// moves along the second texture axis, so (1, 0) gives (u0.x, u3.y).
Vector2 SpriteUv(const SpriteDefinition& d, float a, float b) {
  const Vector2& u0 = d.uvs[0];
  const Vector2& u3 = d.uvs[3];
  if (d.rotated()) return {Mathf::LerpUnclamped(u0.x, u3.x, b), Mathf::LerpUnclamped(u0.y, u3.y, a)};
  return {Mathf::LerpUnclamped(u0.x, u3.x, a), Mathf::LerpUnclamped(u0.y, u3.y, b)};
}

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// ---- Sliced ---------------------------------------------------------------------------------------

void SlicedSprite::SetDimensions(const Vector2& pixels) {
  if (!Finite(pixels) || pixels == dimensions_) return;
  dimensions_ = pixels;
  UpdateGeometry();
}

// Unlike the other setters, this one rebuilds even when the values are unchanged.
void SlicedSprite::SetBorder(float left, float bottom, float right, float top) {
  Vector2 bl(Mathf::Clamp01(left), Mathf::Clamp01(bottom)), tr(Mathf::Clamp01(right), Mathf::Clamp01(top));
  if (!Finite(bl) || !Finite(tr)) return;
  borderBottomLeft_ = bl;
  borderTopRight_ = tr;
  UpdateGeometry();
}

void SlicedSprite::SetAnchor(Anchor a) {
  if (a == anchor_) return;
  anchor_ = a;
  UpdateGeometry();
}

void SlicedSprite::SetBorderOnly(bool value) {
  if (value == borderOnly_) return;
  borderOnly_ = value;
  UpdateGeometry();
}

SlicedGeometryInput SlicedSprite::GeometryInput() const {
  SlicedGeometryInput in;
  in.definition = CurrentSprite();
  in.scale = scale();
  in.dimensions = dimensions_;
  in.borderBottomLeft = borderBottomLeft_;
  in.borderTopRight = borderTopRight_;
  in.anchor = anchor_;
  in.colliderOffsetZ = colliderOffsetZ;
  in.colliderExtentZ = colliderExtentZ;
  in.borderOnly = borderOnly_;
  return in;
}

// The definition must not be null; Build checks that before calling.
void SlicedSprite::BuildSlicedMesh(const SlicedGeometryInput& in, SpriteMesh& mesh, Bounds& collider) {
  const SpriteDefinition& d = *in.definition;
  Vector2 W = d.untrimmedSize();
  float fw = d.positions[3].x - d.positions[0].x, fh = d.positions[3].y - d.positions[0].y;
  // Borders in local units; the rectangle in local units from its pixel size.
  Vector2 bl(in.borderBottomLeft.x * W.x, in.borderBottomLeft.y * W.y);
  Vector2 tr(in.borderTopRight.x * W.x, in.borderTopRight.y * W.y);
  // With a texel size of 0.01, 300 pixels make 3 units. A sprite 1 unit wide with borders of 0.2
  // then has its columns at 0, 0.2, 2.8 and 3.
  Vector2 S(d.texelSize.x * in.dimensions.x, d.texelSize.y * in.dimensions.y);
  Vector2 o = AnchorOffset(in.anchor, S.x, S.y);
  float xs[4] = {0, bl.x, S.x - tr.x, S.x};
  float ys[4] = {0, bl.y, S.y - tr.y, S.y};
  // Borders are measured on the untrimmed size, but texture fractions on the quad itself: a border
  // of 0.2 on a quad 0.8 wide falls at 0.25 and 0.75. The zero checks avoid dividing by an empty
  // quad.
  float fx[4] = {0, fw != 0 ? bl.x / fw : 0, fw != 0 ? (fw - tr.x) / fw : 1, 1};
  float fy[4] = {0, fh != 0 ? bl.y / fh : 0, fh != 0 ? (fh - tr.y) / fh : 1, 1};
  mesh.vertices.resize(16);
  mesh.uvs.resize(16);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Stored row by row from y = 0 up, four to a row; neighbouring regions share their vertices.
      mesh.vertices[4 * r + c] = Vector3::Scale({o.x + xs[c], o.y + ys[r], 0}, in.scale);
      mesh.uvs[4 * r + c] = SpriteUv(d, fx[c], fy[r]);
    }
  mesh.triangles.clear();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Skips only the centre's two triangles; all 16 vertices stay, so the indices don't shift.
      if (in.borderOnly && r == 1 && c == 1) continue;
      int v = 4 * r + c;
      // For the first region this gives 0, 4, 5 and 0, 5, 1.
      for (int i : {v, v + 4, v + 5, v, v + 5, v + 1}) mesh.triangles.push_back(i);
    }
  collider.center = Vector3::Scale({o.x + S.x * 0.5f, o.y + S.y * 0.5f, 0}, in.scale);
  // Depth is set after scaling, so the sprite's z scale doesn't affect the collider.
  collider.center.z = in.colliderOffsetZ;
  Vector3 e = Vector3::Scale({S.x * 0.5f, S.y * 0.5f, 0}, in.scale);
  collider.extents = {std::fabs(e.x), std::fabs(e.y), in.colliderExtentZ};
}

void SlicedSprite::Build() {
  // Set even when there is no sprite, so Awake doesn't build again.
  built_ = true;
  mesh_.Clear();
  colliderBounds_ = {};
  SlicedGeometryInput in = GeometryInput();
  if (!in.definition) return;
  BuildSlicedMesh(in, mesh_, colliderBounds_);
  mesh_.RecalculateBounds();
  FillColors();
  UpdateMaterial();
  // UpdateCollider also requires autoCollider, so both flags must be on.
  if (createBoxCollider) UpdateCollider(colliderBounds_.center, colliderBounds_.extents);
  Publish();
}

void SlicedSprite::UpdateVertices() { Build(); }
void SlicedSprite::UpdateGeometry() { Build(); }

// ---- Tiled ----------------------------------------------------------------------------------------

void TiledSprite::SetDimensions(const Vector2& pixels) {
  if (!Finite(pixels) || pixels == dimensions_) return;
  dimensions_ = pixels;
  Build();
}

void TiledSprite::SetAnchor(Anchor a) {
  if (a == anchor_) return;
  anchor_ = a;
  Build();
}

void TiledSprite::Build() {
  built_ = true;
  mesh_.Clear();
  colliderBounds_ = {};
  const SpriteDefinition* d = CurrentSprite();
  if (!d) return;
  float fw = d->positions[3].x - d->positions[0].x, fh = d->positions[3].y - d->positions[0].y;
  Vector2 S(d->texelSize.x * dimensions_.x, d->texelSize.y * dimensions_.y);
  Vector2 o = AnchorOffset(anchor_, S.x, S.y);
  // Tiles at the sprite's own size; the last column and row are cut and show the start of the image.
  float nx = fw > 0 ? S.x / fw : 0, ny = fh > 0 ? S.y / fh : 0;
  // Rounds up so that a part tile gets its own column: 2.5 gives 3. The small tolerance keeps
  // 2.00003 at 2 instead of adding a sliver.
  int cx = nx > 0 ? static_cast<int>(std::ceil(nx - 1e-4f)) : 0;
  int cy = ny > 0 ? static_cast<int>(std::ceil(ny - 1e-4f)) : 0;
  const int kMaxTiles = 1 << 16;  // a guard against absurd dimensions
  // Multiplied as long long because the product could overflow an int. Past the limit no tiles are
  // drawn.
  if (static_cast<long long>(cx) * cy > kMaxTiles) cx = cy = 0;
  for (int i = 0; i < cy; ++i)
    for (int j = 0; j < cx; ++j) {
      float x0 = j * fw, y0 = i * fh;
      float x1 = std::min(S.x, x0 + fw), y1 = std::min(S.y, y0 + fh);
      // With tiles 1 wide in a width of 2.5, the third runs from 2 to 2.5 and shows half of the
      // image.
      float ax = (x1 - x0) / fw, ay = (y1 - y0) / fh;
      // Tiles don't share vertices, because a seam needs the image's end on one side and its start
      // on the other.
      int base = static_cast<int>(mesh_.vertices.size());
      Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
      Vector2 fr[4] = {{0, 0}, {ax, 0}, {0, ay}, {ax, ay}};
      for (int k = 0; k < 4; ++k) {
        mesh_.vertices.push_back(Vector3::Scale({o.x + corners[k].x, o.y + corners[k].y, 0}, scale()));
        mesh_.uvs.push_back(SpriteUv(*d, fr[k].x, fr[k].y));
      }
      for (int idx : d->indices) mesh_.triangles.push_back(base + idx);
    }
  mesh_.RecalculateBounds();
  FillColors();
  UpdateMaterial();
  // Covers the full rectangle, even when no tiles were laid.
  colliderBounds_.center = Vector3::Scale({o.x + S.x * 0.5f, o.y + S.y * 0.5f, 0}, scale());
  colliderBounds_.center.z = colliderOffsetZ;
  Vector3 e = Vector3::Scale({S.x * 0.5f, S.y * 0.5f, 0}, scale());
  colliderBounds_.extents = {std::fabs(e.x), std::fabs(e.y), colliderExtentZ};
  if (createBoxCollider) UpdateCollider(colliderBounds_.center, colliderBounds_.extents);
  Publish();
}

}  // namespace rt::tk
