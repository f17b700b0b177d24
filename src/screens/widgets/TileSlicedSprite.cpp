/*
 * Builds the mesh either through the base class or, when tiled, through TileSlicedGeometry in a
 * fixed order: counts, indices, then positions, texture coordinates and collider bounds. The
 * buffers get their full size before the writers run, because the writers receive spans and cannot
 * grow them. Both switches only take effect through a rebuild.
 */
#include "screens/widgets/TileSlicedSprite.h"

#include "screens/widgets/TileSlicedGeometry.h"

void TileSlicedSprite::SetIsTiled(bool value) {
  if (value == _isTiled) return;
  _isTiled = value;
  Build();
}

void TileSlicedSprite::SetIsFit(bool value) {
  if (value == _isFit) return;
  _isFit = value;
  Build();
}

void TileSlicedSprite::BuildSlicedMesh(const rt::tk::SlicedGeometryInput& in, rt::tk::SpriteMesh& mesh,
                                       rt::Bounds& collider) {
  if (!_isTiled) {
    SlicedSprite::BuildSlicedMesh(in, mesh, collider);
    return;
  }
  const rt::tk::SpriteDefinition& d = *in.definition;
  int numVertices = 0, numIndices = 0;
  // For 2.5 by 1 centre tiles the counts are (3 + 2) x (1 + 2) = 15 quads, so 60 vertices and 90
  // indices.
  TileSlicedGeometry::GetTileSlicedSpriteGeomDesc(numVertices, numIndices, d, in.dimensions, in.borderBottomLeft,
                                                  in.borderTopRight);
  mesh.vertices.assign(numVertices, {});
  mesh.uvs.assign(numVertices, {});
  mesh.triangles.assign(numIndices, 0);
  TileSlicedGeometry::SetTileSlicedSpriteIndices(mesh.triangles, 0, 0, d, in.dimensions, in.borderBottomLeft,
                                                 in.borderTopRight);
  TileSlicedGeometry::SetTileSlicedSpriteGeom(mesh.vertices, mesh.uvs, 0, collider.center, collider.extents, d,
                                              in.scale, in.dimensions, in.borderBottomLeft, in.borderTopRight,
                                              in.anchor, in.colliderOffsetZ, in.colliderExtentZ, _isFit);
}
