/*
 * Collects the triangles one camera draws and turns them into sorted batches in target pixels. A
 * DrawContext holds the camera's mapping, its view bounds and the current sort key; SetCurrent
 * sets that key, and the Add methods stamp it with a texture and blend mode, get room from
 * DrawList::AddItem and fill it. DrawList keeps the items in arrival order until Sort copies them,
 * reordered and merged, into separate batch arrays. Those arrays reflect only what was added
 * before the last Sort. An invalid context adds nothing.
 */
#include "runtime/draw/DrawList.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/Texture.h"

namespace rt {
namespace {

// With capacity 1000 and 1010 needed this reserves 2000, so slow growth over many frames rarely
// reallocates.
template <class T>
void ReserveGrowing(std::vector<T>& v, std::size_t needed) {
  if (v.capacity() < needed) v.reserve(std::max(needed, 2 * v.capacity()));
}

}  // namespace

// Clearing a vector keeps its memory, so the next frame fills the same buffers. order_ needs no
// clearing because Sort refills it.
void DrawList::Clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  batchVertices_.clear();
  batchIndices_.clear();
  seq_ = 0;
}

// The returned pointer and *indicesOut lead into vectors that grow, so both must be filled before
// the next AddItem, which may move them. Negative counts become zero, and the key's own seq and
// range fields are overwritten.
DrawVertex* DrawList::AddItem(const DrawItem& key, int vertexCount, int indexCount, int** indicesOut) {
  DrawItem item = key;
  item.seq = seq_++;
  item.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  item.vertexCount = static_cast<std::uint32_t>(std::max(0, vertexCount));
  item.firstIndex = static_cast<std::uint32_t>(indices_.size());
  item.indexCount = static_cast<std::uint32_t>(std::max(0, indexCount));
  vertices_.resize(vertices_.size() + item.vertexCount);
  indices_.resize(indices_.size() + item.indexCount);
  items_.push_back(item);
  if (indicesOut) *indicesOut = indices_.data() + item.firstIndex;
  return vertices_.data() + item.firstVertex;
}

DrawVertex* DrawList::AddItem(const DrawItem& key, int vertexCount, std::span<const int> idx) {
  // Indices are stored as given; Sort does the range check when it copies them.
  int* out = nullptr;
  DrawVertex* v = AddItem(key, vertexCount, static_cast<int>(idx.size()), &out);
  std::copy(idx.begin(), idx.end(), out);
  return v;
}

// Sorts positions instead of the items, which are larger and stay in submission order with their
// data untouched, so Sort can run again after more items are added.
void DrawList::Sort() {
  order_.resize(items_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  auto before = [this](std::uint32_t ia, std::uint32_t ib) {
    const DrawItem& a = items_[ia];
    const DrawItem& b = items_[ib];
    if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.seq < b.seq;
  };
  // Often they come in order already (one canvas's graphics, one after another): a look at each
  // neighbour costs less than sorting. The order is total (seq is unique), so the result is the same.
  if (!std::is_sorted(order_.begin(), order_.end(), before)) std::sort(order_.begin(), order_.end(), before);
  batches_.clear();
  batchVertices_.clear();
  batchIndices_.clear();
  // Grown by doubling, like the lists they copy: an exact reserve reallocated on every frame that drew
  // a little more than any before it.
  ReserveGrowing(batchVertices_, vertices_.size());
  ReserveGrowing(batchIndices_, indices_.size());
  for (std::uint32_t i : order_) {
    const DrawItem& it = items_[i];
    // Skipped before the batch test, so an empty item with another texture does not split a batch
    // in two.
    if (it.vertexCount == 0 || it.indexCount == 0) continue;
    // Only neighbours merge: textures A, A, B, A give three batches. Joining the last A to the
    // first would draw it before B and break the sort order.
    if (batches_.empty() || batches_.back().texture != it.texture || batches_.back().blend != it.blend) {
      DrawBatch b;
      b.texture = it.texture;
      b.blend = it.blend;
      b.firstVertex = static_cast<std::uint32_t>(batchVertices_.size());
      b.firstIndex = static_cast<std::uint32_t>(batchIndices_.size());
      batches_.push_back(b);
    }
    DrawBatch& b = batches_.back();
    // The vertices already in the batch, which shift this item's indices: after an item of 4
    // vertices, the next item's 0..3 become 4..7.
    std::uint32_t base = b.vertexCount;
    const std::size_t v0 = batchVertices_.size(), i0 = batchIndices_.size();
    batchVertices_.resize(v0 + it.vertexCount);
    std::copy_n(vertices_.data() + it.firstVertex, it.vertexCount, batchVertices_.data() + v0);
    batchIndices_.resize(i0 + it.indexCount);
    const int* from = indices_.data() + it.firstIndex;
    int* to = batchIndices_.data() + i0;
    for (std::uint32_t k = 0; k < it.indexCount; ++k) {
      // An index outside its item would read another item's vertices: point it at the item's first one.
      const int idx = from[k] < 0 || static_cast<std::uint32_t>(from[k]) >= it.vertexCount ? 0 : from[k];
      to[k] = static_cast<int>(base) + idx;
    }
    b.vertexCount += it.vertexCount;
    b.indexCount += it.indexCount;
  }
}

// ---- DrawContext ---------------------------------------------------------------------------------

DrawContext::DrawContext(const Camera& camera, int targetWidth, int targetHeight, DrawList& list) : camera_(camera), list_(list) {
  // The mapping is worked out once here. An orthographic context therefore does not follow later
  // camera changes, while a perspective one asks the camera again for each point. The camera and
  // the list are held by reference and must outlive the context.
  ortho_ = camera.orthographic;
  Rect vp = camera.pixelRect();
  Transform* t = camera.transform();
  // Without a z flip, z grows in front of the camera, so Depth and the near and far tests can use
  // it directly.
  Matrix4x4 toLocal = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
  worldToCamera_ = toLocal;
  float a = camera.aspect();
  float s = camera.orthographicSize;
  // Guards the divisions by aspect and size below. A negative size passes; it mirrors the view.
  valid_ = targetWidth > 0 && targetHeight > 0 && vp.width > 0 && vp.height > 0 && std::isfinite(a) && a > 0;
  if (ortho_) valid_ = valid_ && s != 0.f && std::isfinite(s);
  if (!valid_) return;
  nearZ_ = camera.nearClipPlane;
  farZ_ = camera.farClipPlane;
  float H = static_cast<float>(targetHeight);
  targetH_ = H;
  if (ortho_) {
    // Pixels from the top-left: x grows right, y grows down.
    // The view's centre may sit off the camera's position (viewOffset): it lands on the viewport's centre.
    Vector2 off = camera.viewOffset;
    valid_ = std::isfinite(off.x) && std::isfinite(off.y);
    if (!valid_) return;
    Matrix4x4 m;
    // For a full 1920 by 1080 viewport with size 5 the scales are 108 and -108 and the offsets 960
    // and 540, so the camera-space point (1, 1) lands on (1068, 432). With off.x = 2 the x offset
    // becomes 744, which puts x = 2 on the centre, 960.
    m.at(0, 0) = vp.width / (2.f * s * a);
    m.at(0, 3) = vp.x + 0.5f * vp.width - off.x * m.at(0, 0);
    m.at(1, 1) = -vp.height / (2.f * s);
    m.at(1, 3) = H - vp.y - 0.5f * vp.height - off.y * m.at(1, 1);
    worldToTarget_ = m * toLocal;
    // The view's edges in camera space, for Visible. A negative size swaps the lower and upper
    // ones, so Visible orders them again.
    viewMinX_ = off.x - s * a;
    viewMaxX_ = off.x + s * a;
    viewMinY_ = off.y - s;
    viewMaxY_ = off.y + s;
  }
}

// The camera's screen points run up from the bottom, so the perspective path turns y over: 100 in
// a target 1080 high becomes 980.
Vector3 DrawContext::ToTarget(const Vector3& p) const {
  if (ortho_) return worldToTarget_.MultiplyPoint3x4(p);
  Vector3 sp = camera_.WorldToScreenPoint(p);
  return {sp.x, targetH_ - sp.y, sp.z};
}

float DrawContext::Depth(const Vector3& world) const { return worldToCamera_.MultiplyPoint3x4(world).z; }

bool DrawContext::Visible(const Bounds& b) const {
  if (!valid_) return false;
  // Perspective views are not culled here, so true means only that the box may be seen.
  if (!ortho_) return true;
  // The box in camera space: centre moved, extents through the absolute rotation.
  Vector3 c = worldToCamera_.MultiplyPoint3x4(b.center);
  const Matrix4x4& m = worldToCamera_;
  // Absolute values give the smallest upright box around the turned one: extents (1, 1, 0) turned
  // by 45 degrees about z become about (1.41, 1.41, 0). It may reach past the real box, so this
  // errs towards drawing.
  Vector3 e{std::fabs(m.at(0, 0)) * b.extents.x + std::fabs(m.at(0, 1)) * b.extents.y + std::fabs(m.at(0, 2)) * b.extents.z,
            std::fabs(m.at(1, 0)) * b.extents.x + std::fabs(m.at(1, 1)) * b.extents.y + std::fabs(m.at(1, 2)) * b.extents.z,
            std::fabs(m.at(2, 0)) * b.extents.x + std::fabs(m.at(2, 1)) * b.extents.y + std::fabs(m.at(2, 2)) * b.extents.z};
  float minX = std::min(viewMinX_, viewMaxX_), maxX = std::max(viewMinX_, viewMaxX_);
  float minY = std::min(viewMinY_, viewMaxY_), maxY = std::max(viewMinY_, viewMaxY_);
  // The comparisons are strict, so a box that just touches an edge still counts as visible.
  if (c.x + e.x < minX || c.x - e.x > maxX) return false;
  if (c.y + e.y < minY || c.y - e.y > maxY) return false;
  if (c.z + e.z < nearZ_ || c.z - e.z > farZ_) return false;
  return true;
}

void DrawContext::SetCurrent(const Renderer* r, float depth) {
  // Starts from a fresh key so nothing carries over from the previous renderer; with a null
  // renderer the layer value and order stay 0.
  key_ = DrawItem();
  if (r) {
    key_.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
    key_.order = r->sortingOrder;
  }
  key_.depth = depth;
}

void DrawContext::AddMesh(const Texture* texture, BlendMode blend, const Matrix4x4& localToWorld, std::span<const Vector3> verts,
                          std::span<const Vector2> uv, std::span<const Color> colors, std::span<const int> tris,
                          const Color& tint, const Vector4& uvT) {
  // Fewer than three indices make no triangle, so no empty item is added.
  if (!valid_ || verts.empty() || tris.size() < 3) return;
  DrawItem key = key_;
  key.texture = texture;
  key.blend = blend;
  size_t n = verts.size();
  // Indices left over after the last whole triangle are dropped: of 8, the first 6 are kept.
  DrawVertex* out = list_.AddItem(key, static_cast<int>(n), tris.subspan(0, tris.size() - tris.size() % 3));
  // An orthographic mapping folds into one matrix, so each vertex takes a single multiplication.
  // In perspective the vertex goes to world space first and then through ToTarget, whose division
  // by distance this matrix cannot hold.
  Matrix4x4 m = ortho_ ? worldToTarget_ * localToWorld : localToWorld;
  // An array shorter than the vertices is ignored as a whole, rather than read past its end.
  bool hasUv = uv.size() >= n, hasColor = colors.size() >= n;
  Color32 tint32 = tint;
  for (size_t i = 0; i < n; ++i) {
    Vector3 p = ortho_ ? m.MultiplyPoint3x4(verts[i]) : ToTarget(m.MultiplyPoint3x4(verts[i]));
    out[i].x = p.x;
    out[i].y = p.y;
    out[i].color = hasColor ? Color32(colors[i] * tint) : tint32;
    if (hasUv) {
      out[i].u = uv[i].x * uvT.x + uvT.z;
      out[i].v = 1.f - (uv[i].y * uvT.y + uvT.w);  // our v runs up; the backend's runs down
    } else {
      out[i].u = out[i].v = 0.5f;
    }
  }
}

// Like AddMesh, but without a local matrix, tint or UV transform; the colours go through
// unchanged.
void DrawContext::AddWorldTriangles(const Texture* texture, BlendMode blend, std::span<const Vector3> verts,
                                    std::span<const Vector2> uv, std::span<const Color32> colors, std::span<const int> tris) {
  if (!valid_ || verts.empty() || tris.size() < 3) return;
  DrawItem key = key_;
  key.texture = texture;
  key.blend = blend;
  size_t n = verts.size();
  DrawVertex* out = list_.AddItem(key, static_cast<int>(n), tris.subspan(0, tris.size() - tris.size() % 3));
  WriteTargetVertices(verts, uv, colors, out);
}

void DrawContext::WorldToTargetVertices(std::span<const Vector3> verts, std::span<const Vector2> uv,
                                        std::span<const Color32> colors, std::vector<DrawVertex>& out) const {
  // Replaces the old content of `out` and reuses its memory where it suffices; the list and the
  // current key are untouched.
  out.resize(verts.size());
  WriteTargetVertices(verts, uv, colors, out.data());
}

// Shared by AddWorldTriangles and WorldToTargetVertices, so kept vertices match the ones appended
// directly. `out` must have room for verts.size() entries.
void DrawContext::WriteTargetVertices(std::span<const Vector3> verts, std::span<const Vector2> uv,
                                      std::span<const Color32> colors, DrawVertex* out) const {
  const size_t n = verts.size();
  bool hasUv = uv.size() >= n, hasColor = colors.size() >= n;
  for (size_t i = 0; i < n; ++i) {
    Vector3 p = ToTarget(verts[i]);
    out[i].x = p.x;
    out[i].y = p.y;
    out[i].color = hasColor ? colors[i] : Color32(255, 255, 255, 255);
    out[i].u = hasUv ? uv[i].x : 0.5f;
    out[i].v = hasUv ? 1.f - uv[i].y : 0.5f;
  }
}

void DrawContext::AddTargetTriangles(const Texture* texture, BlendMode blend, std::span<const DrawVertex> verts,
                                     std::span<const int> tris) {
  if (!valid_ || verts.empty() || tris.size() < 3) return;
  // The key is taken now, not when the vertices were made, so kept vertices still sort by the
  // renderer's present layer, order and depth.
  DrawItem key = key_;
  key.texture = texture;
  key.blend = blend;
  DrawVertex* out = list_.AddItem(key, static_cast<int>(verts.size()), tris.subspan(0, tris.size() - tris.size() % 3));
  std::copy(verts.begin(), verts.end(), out);
}

void DrawContext::AddQuad(const Texture* texture, BlendMode blend, const Vector3 c[4], const Rect& uvr, const Color32& color) {
  if (!valid_) return;
  // Two triangles that share the diagonal from the lower-left corner (0) to the upper-right one
  // (3).
  static const int kQuad[6] = {0, 1, 3, 0, 3, 2};
  DrawItem key = key_;
  key.texture = texture;
  key.blend = blend;
  DrawVertex* out = list_.AddItem(key, 4, kQuad);
  // Listed in corner order, so corner 1, the lower-right, takes xMax and yMin; v is turned over
  // when written because the target's runs down.
  const float us[4] = {uvr.xMin(), uvr.xMax(), uvr.xMin(), uvr.xMax()};
  const float vs[4] = {uvr.yMin(), uvr.yMin(), uvr.yMax(), uvr.yMax()};
  for (int i = 0; i < 4; ++i) {
    Vector3 p = ToTarget(c[i]);
    out[i] = {p.x, p.y, color, us[i], 1.f - vs[i]};
  }
}

}  // namespace rt
