/*
 * Builds the mesh data of a sprite whose corners keep their size while its edges and centre repeat
 * as tiles. TileCounts turns the requested pixel size into fractional tile counts, and QuadCount
 * turns those into the number of quads, on which the buffer sizes, the indices and the geometry
 * all rest. A caller therefore passes the same definition, dimensions and borders to
 * GetTileSlicedSpriteGeomDesc, SetTileSlicedSpriteIndices and SetTileSlicedSpriteGeom. No state is
 * kept between calls.
 */
#include "screens/widgets/TileSlicedGeometry.h"

#include <cmath>
#include <string>

#include "runtime/Log.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/SpriteCollection.h"

using rt::Mathf::Clamp01;
using rt::Mathf::Lerp;
using rt::Vector2;
using rt::Vector3;

namespace {

// Counts a hair over a whole number come from float error, not from a sliver of a tile.
constexpr float kWholeTolerance = 1e-4f;

// A count of 2.3 needs 3 columns, the last one partial, while 2.00005 needs 2. The negated test
// also sends a count that is not a number to 0.
int Columns(float count) {
  if (!(count > kWholeTolerance)) return 0;
  return static_cast<int>(std::ceil(count - kWholeTolerance));
}

float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

// Tiles across a region of `extent` pixels when one tile is `tile` pixels: fractional, 0 or less for
// none. A tile of no width (all border) is one stretched tile over a region that has room.
float CountAlong(float extent, float tile) {
  // Also keeps the division below from meeting a zero or negative tile.
  if (!(tile > kWholeTolerance)) return extent > 0.f ? 1.f : 0.f;
  return extent / tile;
}

}  // namespace

// Borders are fractions of the untrimmed sprite, dimensions are pixels. A sprite 100 pixels wide
// with borders of 0.2 has a 60-pixel tile, so 190 pixels give (190 - 40) / 60 = 2.5 tiles, or 3
// when isFit rounds up. Dimensions smaller than the borders give a negative count, which Columns
// later reads as none.
Vector2 TileSlicedGeometry::TileCounts(const rt::tk::SpriteDefinition& d, Vector2 dimensions, Vector2 bbl, Vector2 btr,
                                       bool isFit) {
  Vector2 W = d.untrimmedSize();
  if (!(d.texelSize.x > 0.f) || !(d.texelSize.y > 0.f)) return {0, 0};
  float wPx = W.x / d.texelSize.x, hPx = W.y / d.texelSize.y;
  float lp = bbl.x * wPx, rp = btr.x * wPx, bp = bbl.y * hPx, tp = btr.y * hPx;
  Vector2 n(Finite(CountAlong(Finite(dimensions.x) - lp - rp, wPx - lp - rp)),
            Finite(CountAlong(Finite(dimensions.y) - bp - tp, hPx - bp - tp)));
  if (isFit) n = {static_cast<float>(Columns(n.x)), static_cast<float>(Columns(n.y))};
  return n;
}

// Each axis has its tiles plus two border strips: counts of 2.5 and 1 give (3 + 2) * (1 + 2) = 15
// quads. Four corners are the minimum, so 0 can only mean that the limit was exceeded. The product
// is taken in long long so that it is not cut to int before the comparison.
int TileSlicedGeometry::QuadCount(Vector2 n) {
  long long q = (static_cast<long long>(Columns(n.x)) + 2) * (static_cast<long long>(Columns(n.y)) + 2);
  return q > kMaxQuads ? 0 : static_cast<int>(q);
}

void TileSlicedGeometry::GetTileSlicedSpriteGeomDesc(int& numVertices, int& numIndices,
                                                     const rt::tk::SpriteDefinition& spriteDef, Vector2 dimensions,
                                                     Vector2 borderBottomLeft, Vector2 borderTopRight) {
  // Passing false for isFit also suits fitted sprites, as rounding a count up to whole tiles does
  // not change its number of columns.
  int quads = QuadCount(TileCounts(spriteDef, dimensions, borderBottomLeft, borderTopRight, false));
  numVertices = 4 * quads;
  numIndices = 6 * quads;
}

void TileSlicedGeometry::SetTileSlicedSpriteIndices(std::span<int> indices, int offset, int vStart,
                                                    const rt::tk::SpriteDefinition& spriteDef, Vector2 dimensions,
                                                    Vector2 borderBottomLeft, Vector2 borderTopRight) {
  int quads = QuadCount(TileCounts(spriteDef, dimensions, borderBottomLeft, borderTopRight, false));
  for (int k = 0; k < quads; ++k)
    for (int j = 0; j < 6; ++j) {
      // Quad k owns the vertices from vStart + 4 * k, the order in which the geometry is written.
      // Writing stops at the end of the span, and a negative position becomes a huge size_t and
      // stops it too.
      size_t at = static_cast<size_t>(offset + 6 * k + j);
      if (at >= indices.size()) return;
      indices[at] = vStart + 4 * k + spriteDef.indices[j];
    }
}

void TileSlicedGeometry::DrawTileSlicedSpriteUv(int v, std::span<Vector2> oUv, const TileSlicedRect& iUv,
                                                Vector2 uvSize, bool isFlipped) {
  // Checks room for the whole quad, so it is written completely or not at all.
  if (v < 0 || static_cast<size_t>(v) + 4 > oUv.size()) return;
  // uvSize is the number of tiles left from this one on: 1 or more shows the full image, 0.5 only
  // the half next to `lo`. A cut tile is thus cropped, not squeezed.
  float ax = Clamp01(uvSize.x), ay = Clamp01(uvSize.y);
  const Vector2 &lo = iUv.min, &hi = iUv.max;
  if (!isFlipped) {
    oUv[v] = lo;
    oUv[v + 1] = {Lerp(lo.x, hi.x, ax), lo.y};
    oUv[v + 2] = {lo.x, Lerp(lo.y, hi.y, ay)};
    oUv[v + 3] = {Lerp(lo.x, hi.x, ax), Lerp(lo.y, hi.y, ay)};
  } else {
    // Stored turned a quarter: the tile's x runs along the texture's second axis.
    oUv[v] = lo;
    oUv[v + 1] = {lo.x, Lerp(lo.y, hi.y, ax)};
    oUv[v + 2] = {Lerp(lo.x, hi.x, ay), lo.y};
    oUv[v + 3] = {Lerp(lo.x, hi.x, ay), Lerp(lo.y, hi.y, ax)};
  }
}

// Lays tiles from the lower left corner and returns the next free vertex. A size of 2.5 puts
// column edges at 0, 0.4, 0.8 and 1 of the width, and the last column gets 0.5 tiles of texture. A
// count of 0 skips the loops, so nothing is divided by it.
int TileSlicedGeometry::FillTileSlicedSpriteRect(int v, std::span<Vector3> oPos, const TileSlicedRect& iPos,
                                                 Vector2 size, Vector3 scale, std::span<Vector2> oUv,
                                                 const TileSlicedRect& iUv, bool isFlipped) {
  int cx = Columns(size.x), cy = Columns(size.y);
  const Vector2 &from = iPos.min, &to = iPos.max;
  for (int i = 0; i < cy; ++i) {
    float y0 = Lerp(from.y, to.y, i / size.y);
    // The last edge takes the region's end itself, so it meets the neighbouring region without a
    // rounding gap and a partial tile does not overshoot.
    float y1 = i == cy - 1 ? to.y : Lerp(from.y, to.y, (i + 1) / size.y);
    for (int j = 0; j < cx; ++j) {
      if (v < 0 || static_cast<size_t>(v) + 4 > oPos.size()) return v;
      float x0 = Lerp(from.x, to.x, j / size.x);
      float x1 = j == cx - 1 ? to.x : Lerp(from.x, to.x, (j + 1) / size.x);
      oPos[v] = Vector3::Scale({x0, y0, 0}, scale);
      oPos[v + 1] = Vector3::Scale({x1, y0, 0}, scale);
      oPos[v + 2] = Vector3::Scale({x0, y1, 0}, scale);
      oPos[v + 3] = Vector3::Scale({x1, y1, 0}, scale);
      DrawTileSlicedSpriteUv(v, oUv, iUv, {size.x - j, size.y - i}, isFlipped);
      v += 4;
    }
  }
  return v;
}

void TileSlicedGeometry::SetTileSlicedSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int /*offset*/,
                                                 Vector3& boundsCenter, Vector3& boundsExtents,
                                                 const rt::tk::SpriteDefinition& d, Vector3 scale, Vector2 dimensions,
                                                 Vector2 bbl, Vector2 btr, rt::tk::Anchor anchor,
                                                 float colliderOffsetZ, float colliderExtentZ, bool isFit) {
  Vector2 n = TileCounts(d, dimensions, bbl, btr, isFit);
  Vector2 W = d.untrimmedSize();
  float fw = d.positions[3].x - d.positions[0].x, fh = d.positions[3].y - d.positions[0].y;
  Vector2 bl(bbl.x * W.x, bbl.y * W.y), tr(btr.x * W.x, btr.y * W.y);
  Vector2 S(d.texelSize.x * Finite(dimensions.x), d.texelSize.y * Finite(dimensions.y));
  // A fitted size is rebuilt from the borders and whole tiles: borders of 0.2, a quad width of 1
  // and 3 tiles give 0.4 + 3 * 0.6 = 2.2 units.
  if (isFit) S = {bl.x + tr.x + n.x * (fw - bl.x - tr.x), bl.y + tr.y + n.y * (fh - bl.y - tr.y)};
  Vector2 o = rt::tk::AnchorOffset(anchor, S.x, S.y);

  // Bounds are set before the tile limit is tested, so the caller gets them even when nothing is
  // drawn. Their depth comes straight from the collider arguments, unscaled.
  boundsCenter = Vector3::Scale({o.x + S.x * 0.5f, o.y + S.y * 0.5f, 0}, scale);
  boundsCenter.z = colliderOffsetZ;
  Vector3 e = Vector3::Scale({S.x * 0.5f, S.y * 0.5f, 0}, scale);
  // A negative scale mirrors the sprite, but extents have to stay positive.
  boundsExtents = {std::fabs(e.x), std::fabs(e.y), colliderExtentZ};

  if (QuadCount(n) == 0) {
    rt::Log::Error("TileSlicedGeometry.SetTileSlicedSpriteGeom : '" + d.name + "' at " +
                   std::to_string(dimensions.x) + " x " + std::to_string(dimensions.y) +
                   " pixels needs more than " + std::to_string(kMaxQuads) + " tiles; nothing drawn");
    return;
  }

  // Border positions as fractions of the quad; a quad without width or height falls back to 0 and
  // 1, which avoids dividing by zero.
  float fx0 = fw != 0.f ? bl.x / fw : 0.f, fx1 = fw != 0.f ? (fw - tr.x) / fw : 1.f;
  float fy0 = fh != 0.f ? bl.y / fh : 0.f, fy1 = fh != 0.f ? (fh - tr.y) / fh : 1.f;
  auto tex = [&](float a0, float b0, float a1, float b1) {
    return TileSlicedRect{rt::tk::SpriteUv(d, a0, b0), rt::tk::SpriteUv(d, a1, b1)};
  };
  auto rect = [&](float x0, float y0, float x1, float y1) { return TileSlicedRect{{o.x + x0, o.y + y0}, {o.x + x1, o.y + y1}}; };
  struct Region {
    TileSlicedRect at;
    Vector2 tiles;
    TileSlicedRect uv;
  };
  // Corners are single tiles, edges repeat along one axis and the centre along both, so the
  // regions together produce the number of quads that QuadCount reports.
  const Region regions[9] = {
      {rect(0, 0, bl.x, bl.y), {1, 1}, tex(0, 0, fx0, fy0)},
      {rect(S.x - tr.x, 0, S.x, bl.y), {1, 1}, tex(fx1, 0, 1, fy0)},
      {rect(0, S.y - tr.y, bl.x, S.y), {1, 1}, tex(0, fy1, fx0, 1)},
      {rect(S.x - tr.x, S.y - tr.y, S.x, S.y), {1, 1}, tex(fx1, fy1, 1, 1)},
      {rect(bl.x, 0, S.x - tr.x, bl.y), {n.x, 1}, tex(fx0, 0, fx1, fy0)},
      {rect(bl.x, S.y - tr.y, S.x - tr.x, S.y), {n.x, 1}, tex(fx0, fy1, fx1, 1)},
      {rect(0, bl.y, bl.x, S.y - tr.y), {1, n.y}, tex(0, fy0, fx0, fy1)},
      {rect(S.x - tr.x, bl.y, S.x, S.y - tr.y), {1, n.y}, tex(fx1, fy0, 1, fy1)},
      {rect(bl.x, bl.y, S.x - tr.x, S.y - tr.y), {n.x, n.y}, tex(fx0, fy0, fx1, fy1)},
  };
  int v = 0;
  // Carrying v from region to region keeps the quads contiguous, as the index buffer expects.
  for (const Region& r : regions) v = FillTileSlicedSpriteRect(v, pos, r.at, r.tiles, scale, uv, r.uv, d.rotated());
}
