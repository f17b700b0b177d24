#pragma once
// The mesh of a sliced sprite whose edges and centre repeat as tiles at the sprite's own pixel size
// instead of stretching: four corners, the four edges tiled along their length and the centre tiled in
// both directions, each region a run of quads (vertices lower left, lower right, upper left, upper
// right; the definition's six indices per quad). A last tile that does not fit is cut and shows the
// beginning of the tile image. With `isFit` the counts round up and the rectangle grows to whole tiles.
//
// A sprite whose borders leave no centre (an all-border sprite) has no tile to repeat: its edge and
// centre regions are drawn as one stretched tile each instead of dividing by a zero tile width.
#include <span>

#include "runtime/Math.h"
#include "runtime/tk/Sprite.h"

// A rectangle by its lower-left and upper-right corners.
struct TileSlicedRect {
  rt::Vector2 min;
  rt::Vector2 max;
};

struct TileSlicedGeometry {
  // More quads than this are refused (logged, nothing drawn): absurd dimensions must not exhaust memory.
  static constexpr int kMaxQuads = 1 << 16;

  // Counts of the whole mesh: (cx + 2) x (cy + 2) quads, cx and cy the centre tile counts rounded up
  // (0 when negative). Independent of `isFit`.
  static void GetTileSlicedSpriteGeomDesc(int& numVertices, int& numIndices, const rt::tk::SpriteDefinition& spriteDef,
                                          rt::Vector2 dimensions, rt::Vector2 borderBottomLeft,
                                          rt::Vector2 borderTopRight);
  // indices[offset + 6k + j] = vStart + 4k + spriteDef.indices[j] for every quad k.
  static void SetTileSlicedSpriteIndices(std::span<int> indices, int offset, int vStart,
                                         const rt::tk::SpriteDefinition& spriteDef, rt::Vector2 dimensions,
                                         rt::Vector2 borderBottomLeft, rt::Vector2 borderTopRight);
  // Every position and texture coordinate from the first element on (`offset` is not used, as the
  // counterpart of the index writer's), and the collider bounds. The spans must hold the counts.
  static void SetTileSlicedSpriteGeom(std::span<rt::Vector3> pos, std::span<rt::Vector2> uv, int offset,
                                      rt::Vector3& boundsCenter, rt::Vector3& boundsExtents,
                                      const rt::tk::SpriteDefinition& spriteDef, rt::Vector3 scale,
                                      rt::Vector2 dimensions, rt::Vector2 borderBottomLeft,
                                      rt::Vector2 borderTopRight, rt::tk::Anchor anchor, float colliderOffsetZ,
                                      float colliderExtentZ, bool isFit);
  // Fills the region `iPos` (already offset by the anchor origin) with `size` tiles across and up
  // (fractional: the last column and row are cut) from vertex `vertAndUv`; returns the next free vertex.
  // `iUv` is the texture rectangle of one whole tile.
  static int FillTileSlicedSpriteRect(int vertAndUv, std::span<rt::Vector3> oPos, const TileSlicedRect& iPos,
                                      rt::Vector2 size, rt::Vector3 scale, std::span<rt::Vector2> oUv,
                                      const TileSlicedRect& iUv, bool isFlipped);
  // The four texture coordinates of one tile showing `uvSize` of it (1 or more: all of it).
  static void DrawTileSlicedSpriteUv(int vertAndUv, std::span<rt::Vector2> oUv, const TileSlicedRect& iUv,
                                     rt::Vector2 uvSize, bool isFlipped);

  // The centre tile counts (fractional) along x and y; rounded up with `isFit`.
  static rt::Vector2 TileCounts(const rt::tk::SpriteDefinition& spriteDef, rt::Vector2 dimensions,
                                rt::Vector2 borderBottomLeft, rt::Vector2 borderTopRight, bool isFit);
  // Quads of the whole mesh for those counts (0 when over kMaxQuads).
  static int QuadCount(rt::Vector2 tileCounts);
};
