#pragma once
// A graphic's triangles in world space, tinted and clipped, as the canvas drawer last made them, with
// what they were made from. A graphic whose mesh, placement, tint and masks are all as they were is
// drawn from these again rather than transformed, tinted and clipped anew each frame, and on a camera
// canvas from its target-pixel copy too.
#include <cstdint>
#include <vector>

#include "runtime/Math.h"
#include "runtime/draw/DrawList.h"

namespace rt::ui {
class RectTransform;
}

namespace rt::ui::detail {

struct WorldMask {
  Matrix4x4 worldToLocal;
  Rect rect;
};

struct WorldMesh {
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  std::vector<int> indices;
  // What they were made from; nothing is made yet while `made` is false.
  bool made = false;
  std::uint64_t meshVersion = 0;
  Matrix4x4 localToWorld;
  Color tint;
  std::vector<WorldMask> masks;
  // The rectangles of the masks above the graphic, found at this tree version (which masks are above
  // follows from the tree's shape alone).
  std::uint64_t masksTree = 0;
  std::vector<RectTransform*> maskRects;
  // The same triangles in a camera's target pixels, for a camera that maps by one matrix: kept while
  // these world triangles and that matrix stay as they were.
  std::vector<DrawVertex> target;
  bool targetMade = false;
  Matrix4x4 worldToTarget;
};

}  // namespace rt::ui::detail
