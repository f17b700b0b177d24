/*
 * Draws a covering rectangle with windows cut out of it, as a mesh that is rebuilt only on
 * request. A shared generation counter links the two classes: a window raises it when released or
 * told to rebuild, and each mask compares it in LateUpdate with the value it last built from.
 * Rebuild collects the active windows, splits the cover into horizontal bands and publishes one
 * quad for each open stretch of a band.
 */
#include "app/play/UIMask.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"

namespace {
// Starts at 1 while seen_ starts at 0, so a new mask builds on its first LateUpdate.
unsigned g_generation = 1;
const bool kReset = rt::RegisterReset(rt::Layer::App, "BoardMaskMesh", [] { g_generation = 1; });
}  // namespace

void UIMask::RebuildMesh() { BoardMaskMesh::MarkAllDirty(); }

void UIMask::Release() {
  QVRecycler::Release();
  BoardMaskMesh::MarkAllDirty();
}

void BoardMaskMesh::MarkAllDirty() {
  (void)kReset;
  ++g_generation;
}

void BoardMaskMesh::Awake() {
  material_ = std::make_shared<rt::Material>("BoardMask");
  seen_ = 0;
}

void BoardMaskMesh::LateUpdate() {
  // Changes to size, color or windows do not raise the counter; they show after the next
  // MarkAllDirty or a direct Rebuild.
  if (seen_ != g_generation) Rebuild();
}

void BoardMaskMesh::Rebuild() {
  seen_ = g_generation;
  // The windows in this object's local units.
  holes_.clear();
  if (rt::Transform* root = windows.get())
    for (rt::Transform* child : root->children()) {
      auto* w = child->gameObject()->GetComponent<UIMask>();
      if (!w || !child->gameObject()->activeSelf()) continue;
      const rt::Vector3 lo = transform()->InverseTransformPoint(child->TransformPoint({-w->size.x / 2, -w->size.y / 2, 0}));
      const rt::Vector3 hi = transform()->InverseTransformPoint(child->TransformPoint({w->size.x / 2, w->size.y / 2, 0}));
      holes_.emplace_back(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
    }
  // Bands between the windows' horizontal edges; in each, the stretches no window covers.
  const rt::Rect all(-size.x / 2, -size.y / 2, size.x, size.y);
  edges_.clear();
  edges_.push_back(all.yMin());
  edges_.push_back(all.yMax());
  for (const rt::Rect& h : holes_) {
    // Clamping keeps a window that sticks out from adding bands beyond the cover.
    edges_.push_back(std::clamp(h.yMin(), all.yMin(), all.yMax()));
    edges_.push_back(std::clamp(h.yMax(), all.yMin(), all.yMax()));
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }), edges_.end());
  pieces_.clear();
  for (size_t i = 0; i + 1 < edges_.size(); ++i) {
    // No window edge lies inside a band, so its middle tells which windows cross it; a test at y0
    // would also catch windows that merely touch it.
    const float y0 = edges_[i], y1 = edges_[i + 1], mid = (y0 + y1) / 2;
    float x = all.xMin();
    // The windows across this band, left to right (they do not overlap: one per cell).
    std::vector<const rt::Rect*> across;
    for (const rt::Rect& h : holes_)
      if (h.yMin() <= mid && mid <= h.yMax()) across.push_back(&h);
    std::sort(across.begin(), across.end(), [](const rt::Rect* a, const rt::Rect* b) { return a->xMin() < b->xMin(); });
    // For a 4 x 4 cover with a 1 x 1 window in the centre, the edges are -2, -0.5, 0.5 and 2. The
    // outer bands give one piece each, the middle one two pieces 1.5 wide: four in all.
    for (const rt::Rect* h : across) {
      if (h->xMin() > x) pieces_.emplace_back(x, y0, h->xMin() - x, y1 - y0);
      x = std::max(x, h->xMax());
    }
    if (x < all.xMax()) pieces_.emplace_back(x, y0, all.xMax() - x, y1 - y0);
  }
  rt::tk::SpriteMesh mesh;
  for (const rt::Rect& p : pieces_) {
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({p.xMin(), p.yMin(), 0});
    mesh.vertices.push_back({p.xMax(), p.yMin(), 0});
    mesh.vertices.push_back({p.xMin(), p.yMax(), 0});
    mesh.vertices.push_back({p.xMax(), p.yMax(), 0});
    for (int k = 0; k < 4; ++k) {
      mesh.uvs.push_back({0, 0});
      mesh.colors.push_back(color);
    }
    // Two triangles share the diagonal 0-3 and have the same winding.
    for (int t : {0, 3, 1, 2, 3, 0}) mesh.triangles.push_back(base + t);
  }
  mesh.RecalculateBounds();
  rt::tk::PublishMesh(gameObject(), mesh, material_);
}
