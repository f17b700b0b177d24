/*
 * Turns a list of points into a flat ribbon of triangles. Both bounds and Submit fetch the points
 * through WorldPoints and work in one scratch buffer per thread, so each call overwrites what the
 * one before left there. Submit measures the line, sets two vertices at every point, one on each
 * side, joins neighbouring pairs with two triangles and hands the whole ribbon to the DrawContext
 * in one call.
 */
#include "runtime/draw/LineRenderer.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Texture.h"

namespace rt {

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3();
}

namespace {
// Scratch of the frame's line drawing, reused so drawing a line allocates nothing once it has grown.
struct LineScratch {
  std::vector<Vector3> points, verts;
  std::vector<float> along;
  std::vector<Vector2> uv;
  std::vector<Color32> colors;
  std::vector<int> tris;
};
LineScratch& Scratch() {
  // The contents last only until the next bounds or Submit on the same thread, whichever line
  // makes the call.
  thread_local LineScratch scratch;
  return scratch;
}
}  // namespace

void LineRenderer::WorldPoints(std::vector<Vector3>& pts) const {
  pts.assign(positions_.begin(), positions_.end());
  if (!useWorldSpace)
    for (auto& p : pts) p = transform()->TransformPoint(p);
  // Closing needs three points, since two would only run back over themselves. A looped square of
  // four points becomes five.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
}

Bounds LineRenderer::bounds() const {
  std::vector<Vector3>& pts = Scratch().points;
  WorldPoints(pts);
  if (pts.empty()) return Bounds(transform()->position(), Vector3::zero());
  Bounds b(pts[0], Vector3::zero());
  for (auto& p : pts) b.Encapsulate(p);
  // Half the wider end is added in x and y only, because the ribbon is widened in that plane:
  // widths 1 and 3 add 1.5.
  float w = std::max(std::fabs(startWidth), std::fabs(endWidth));
  b.extents += Vector3(w, w, 0) * 0.5f;
  return b;
}

void LineRenderer::Submit(DrawContext& ctx) {
  LineScratch& scratch = Scratch();
  std::vector<Vector3>& pts = scratch.points;
  WorldPoints(pts);
  size_t n = pts.size();
  if (n < 2) return;
  // Arc length for the colour, width and texture coordinate along the line.
  std::vector<float>& along = scratch.along;
  along.assign(n, 0.f);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
  // When all points coincide the length is 0; dividing by 1 instead keeps t at 0.
  float total = along.back() > 0 ? along.back() : 1.f;
  std::vector<Vector3>& verts = scratch.verts;
  std::vector<Vector2>& uv = scratch.uv;
  std::vector<Color32>& colors = scratch.colors;
  std::vector<int>& tris = scratch.tris;
  verts.resize(2 * n);
  uv.resize(2 * n);
  colors.resize(2 * n);
  tris.clear();
  const Material& mat = DrawMaterial();
  Color tint = mat.color();
  // The segment's direction turned a quarter to the left in x-y: (1, 0) gives (0, 1). Depth is
  // ignored.
  auto side = [](const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    return Vector3(-d.y, d.x, 0).normalized();
  };
  for (size_t i = 0; i < n; ++i) {
    Vector3 s;
    // End points take the side of their one segment. Inner points average their two neighbours, so
    // both segments share the same vertices: a turn from (1, 0) to (0, 1) gives about (-0.71,
    // 0.71).
    if (i == 0) s = side(pts[0], pts[1]);
    else if (i == n - 1) s = side(pts[n - 2], pts[n - 1]);
    else s = (side(pts[i - 1], pts[i]) + side(pts[i], pts[i + 1])).normalized();
    float t = along[i] / total;
    float w = Mathf::LerpUnclamped(startWidth, endWidth, t);
    Color c = Color::LerpUnclamped(startColor, endColor, t) * tint;
    verts[2 * i] = pts[i] - s * (w * 0.5f);
    verts[2 * i + 1] = pts[i] + s * (w * 0.5f);
    uv[2 * i] = {t, 0};
    uv[2 * i + 1] = {t, 1};
    colors[2 * i] = colors[2 * i + 1] = c;
    if (i + 1 < n) {
      int k = static_cast<int>(2 * i);
      // Vertices k and k + 1 belong to this point, k + 2 and k + 3 to the next. The first segment
      // gives triangles 0, 1, 3 and 0, 3, 2.
      for (int idx : {k, k + 1, k + 3, k, k + 3, k + 2}) tris.push_back(idx);
    }
  }
  const Texture* tex = mat.mainTexture ? mat.mainTexture.get() : nullptr;
  ctx.AddWorldTriangles(tex, mat.blend, verts, tex ? std::span<const Vector2>(uv) : std::span<const Vector2>(), colors, tris);
}

}  // namespace rt
