/*
 * Turns UI graphics into world-space triangles, clipped to the rectangle masks above them, and
 * hands them to a camera's draw context or to the draw list of the overlay pass. Both routes go
 * through BuildWorldMesh, which keeps its result on the graphic and remakes it when an input has
 * changed. Submit adds a second kept stage, the vertices in target space, which is void once the
 * world mesh is remade. One Scratch serves all the graphics of a pass, so what it holds lasts only
 * until the next graphic is built.
 */
#include "runtime/ui/CanvasDrawer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/backend/Backend.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

namespace rt::ui {

namespace {
// A corner of a polygon being clipped. World position, uv and colour travel with it and are
// interpolated at cuts, while local is rewritten for each mask before that mask's edges are
// tested.
struct ClipVertex {
  Vector3 world;
  Vector2 local;  // in the current mask's space
  Vector2 uv;
  Color color;
};

using detail::WorldMask;
using detail::WorldMesh;

// The working lists of making world meshes, kept for a frame's graphics instead of allocated per graphic.
struct Scratch {
  std::vector<WorldMask> masks;
  std::vector<ClipVertex> vertices, poly, scratch;
  std::vector<unsigned char> inside;
};

// One t mixes all the attributes, so a corner made by a cut keeps the uv and colour that point had
// on the triangle.
ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
  return {Vector3::LerpUnclamped(a.world, b.world, t), Vector2::LerpUnclamped(a.local, b.local, t),
          Vector2::LerpUnclamped(a.uv, b.uv, t), Color::LerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of the polygon on the inner side of one edge (Sutherland-Hodgman).
template <class Inside, class Cut>
void ClipEdge(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& scratch, Inside inside, Cut cut) {
  scratch.clear();
  // The modulo joins the last corner to the first. With a and b inside and c outside, the output
  // is a, b, the cut on b-c and the cut on c-a, so a triangle becomes a quad with the same
  // winding.
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipVertex& a = poly[i];
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) scratch.push_back(a);
    // The two ends lie on opposite sides of the edge, so they differ on the tested axis and cut
    // can divide by that difference.
    if (ia != ib) scratch.push_back(Mix(a, b, cut(a, b)));
  }
  // The result goes back in poly, and the old storage becomes the scratch of the next edge.
  poly.swap(scratch);
}

// The enabled rectangle masks above the graphic's object (its own object's mask does not clip it).
// The objects above are matched against the few masks that exist, so a graphic under no mask costs a
// walk up its parents and no component look-ups.
RectMask2D* MaskOn(const GameObject* p) {
  for (RectMask2D* m : RectMask2D::All())
    if (!m->IsDestroyed() && m->gameObject() == p) return m;
  return nullptr;
}

// The rects of the masks are kept on the graphic and gathered again when treeVersion has moved.
// They are plain pointers, so this relies on treeVersion changing whenever a mask is toggled or
// goes away. Matrices and rectangles are read on each call, so a mask that moved clips by its
// present place.
void MasksAbove(Graphic& g, std::vector<WorldMask>& out) {
  out.clear();
  if (RectMask2D::All().empty()) return;
  WorldMesh& wm = g.worldMesh();
  if (wm.masksTree != ::rt::detail::treeVersion) {
    wm.maskRects.clear();
    for (GameObject* p = g.gameObject()->parentObject(); p; p = p->parentObject())
      if (auto* m = MaskOn(p); m && m->isActiveAndEnabled())
        if (auto* rt = p->GetComponent<RectTransform>()) wm.maskRects.push_back(rt);
    wm.masksTree = ::rt::detail::treeVersion;
  }
  for (RectTransform* rt : wm.maskRects) {
    rt->EnsurePlaced();
    out.push_back({rt->worldToLocal(), rt->rect()});
  }
}

// Points on the border count as inside. This has to agree with the comparisons given to ClipEdge,
// because a triangle whose corners all pass here is written without clipping.
bool InsideMask(const Vector2& l, const Rect& r) {
  return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

// Comparing bits means 0 and -0 differ, which costs one needless remake, while a NaN with
// unchanged bits matches itself and does not force a remake on every call.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

bool SameMasks(const std::vector<WorldMask>& a, const std::vector<WorldMask>& b) {
  if (a.size() != b.size()) return false;
  // Matrix and rectangle are compared separately, so padding inside WorldMask could not make equal
  // masks look different.
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameBits(&a[i].worldToLocal, &b[i].worldToLocal, sizeof(Matrix4x4)) || !SameBits(&a[i].rect, &b[i].rect, sizeof(Rect)))
      return false;
  return true;
}

void MakeWorldMesh(const VertexHelper& vh, const Matrix4x4& m, Color tint, const std::vector<WorldMask>& masks,
                   Scratch& work, WorldMesh& out);

// The graphic's world mesh, made again only when its mesh, matrix, tint or masks differ from the ones
// it was last made from (compared bit for bit, so any change at all remakes it).
const WorldMesh& BuildWorldMesh(Graphic& g, Scratch& work) {
  const VertexHelper& vh = g.mesh();
  const Color tint = g.DrawTint();
  const Matrix4x4& m = g.transform()->localToWorldMatrix();
  MasksAbove(g, work.masks);
  WorldMesh& out = g.worldMesh();
  // made covers the first call, when the stored copies do not yet describe a mesh.
  if (out.made && out.meshVersion == g.meshVersion() && SameBits(&out.localToWorld, &m, sizeof(Matrix4x4)) &&
      SameBits(&out.tint, &tint, sizeof(Color)) && SameMasks(out.masks, work.masks))
    return out;
  MakeWorldMesh(vh, m, tint, work.masks, work, out);
  // The target vertices were made from the old positions, so Submit must convert again even if the
  // camera has not moved.
  out.targetMade = false;
  out.made = true;
  out.meshVersion = g.meshVersion();
  out.localToWorld = m;
  out.tint = tint;
  out.masks = work.masks;
  return out;
}

// Without masks the mesh is copied across and triangles go on sharing vertices. With masks each
// surviving triangle writes its own corners, since clipping may give it up to several new ones.
void MakeWorldMesh(const VertexHelper& vh, const Matrix4x4& m, Color tint, const std::vector<WorldMask>& masks,
                   Scratch& work, WorldMesh& out) {
  out.positions.clear();
  out.uvs.clear();
  out.colors.clear();
  out.indices.clear();
  // Leaves the lists empty, which callers take as nothing to draw. BuildWorldMesh still marks the
  // result as made, so a fully faded graphic costs just the comparisons on later frames.
  if (vh.currentVertCount() == 0 || vh.currentIndexCount() < 3 || tint.a <= 0.f) return;
  if (masks.empty()) {
    const auto& verts = vh.vertices();
    const size_t n = verts.size();
    out.positions.resize(n);
    out.uvs.resize(n);
    out.colors.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const UIVertex& v = verts[i];
      out.positions[i] = m.MultiplyPoint3x4(v.position);
      out.uvs[i] = v.uv0;
      out.colors[i] = Color(v.color) * tint;
    }
    // Drops trailing indices that fill no triangle: with 8 indices, 8 % 3 is 2 and the first 6 are
    // kept.
    out.indices.assign(vh.indices().begin(), vh.indices().end() - static_cast<long>(vh.indices().size() % 3));
    return;
  }
  const auto& verts = vh.vertices();
  const auto& idx = vh.indices();
  // Each vertex is placed once, and marked when it lies inside every mask: a triangle of three such
  // vertices comes out of the clipping as it went in, so it is written without being clipped.
  std::vector<ClipVertex>& placed = work.vertices;
  std::vector<unsigned char>& inside = work.inside;
  placed.resize(verts.size());
  inside.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const UIVertex& v = verts[i];
    placed[i] = {m.MultiplyPoint3x4(v.position), {}, v.uv0, Color(v.color) * tint};
    bool in = true;
    for (const WorldMask& mask : masks) {
      // Only x and y of the mask-space point are tested, so a graphic in front of or behind the
      // mask's plane is clipped as if it lay in it.
      const Vector3 l = mask.worldToLocal.MultiplyPoint3x4(placed[i].world);
      if (!InsideMask({l.x, l.y}, mask.rect)) {
        in = false;
        break;
      }
    }
    inside[i] = in ? 1 : 0;
  }
  std::vector<ClipVertex>& poly = work.poly;
  std::vector<ClipVertex>& scratch = work.scratch;
  const int vertCount = static_cast<int>(verts.size());
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const int a = idx[t], b = idx[t + 1], c = idx[t + 2];
    // placed and inside are indexed without checks below, so a triangle naming a vertex outside
    // the mesh is skipped here.
    if (a < 0 || a >= vertCount || b < 0 || b >= vertCount || c < 0 || c >= vertCount) continue;
    if (inside[a] && inside[b] && inside[c]) {
      const int base = static_cast<int>(out.positions.size());
      for (int i : {a, b, c}) {
        out.positions.push_back(placed[i].world);
        out.uvs.push_back(placed[i].uv);
        out.colors.push_back(placed[i].color);
      }
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
      continue;
    }
    poly.assign({placed[a], placed[b], placed[c]});
    for (const WorldMask& mask : masks) {
      for (auto& p : poly) {
        // Done again for each mask because earlier cuts added corners. Clipping the same polygon
        // by one mask after another leaves the part inside all of them.
        Vector3 l = mask.worldToLocal.MultiplyPoint3x4(p.world);
        p.local = {l.x, l.y};
      }
      const Rect& r = mask.rect;
      // The cut is the fraction of the way from a to b. With xMin 10, a at 4 and b at 16 it is (10
      // - 4) / (16 - 4) = 0.5.
      ClipEdge(poly, scratch, [&](const ClipVertex& v) { return v.local.x >= r.xMin(); },
               [&](const ClipVertex& a, const ClipVertex& b) { return (r.xMin() - a.local.x) / (b.local.x - a.local.x); });
      ClipEdge(poly, scratch, [&](const ClipVertex& v) { return v.local.x <= r.xMax(); },
               [&](const ClipVertex& a, const ClipVertex& b) { return (r.xMax() - a.local.x) / (b.local.x - a.local.x); });
      ClipEdge(poly, scratch, [&](const ClipVertex& v) { return v.local.y >= r.yMin(); },
               [&](const ClipVertex& a, const ClipVertex& b) { return (r.yMin() - a.local.y) / (b.local.y - a.local.y); });
      ClipEdge(poly, scratch, [&](const ClipVertex& v) { return v.local.y <= r.yMax(); },
               [&](const ClipVertex& a, const ClipVertex& b) { return (r.yMax() - a.local.y) / (b.local.y - a.local.y); });
      if (poly.size() < 3) break;
    }
    if (poly.size() < 3) continue;
    int base = static_cast<int>(out.positions.size());
    for (const ClipVertex& v : poly) {
      out.positions.push_back(v.world);
      out.uvs.push_back(v.uv);
      out.colors.push_back(v.color);
    }
    // A triangle clipped by straight edges stays convex, so a fan from its first corner covers it.
    // Five corners give (0,1,2), (0,2,3) and (0,3,4), each offset by base.
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
  }
}
}  // namespace

Bounds CanvasDrawer::bounds() const {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return Bounds(transform()->position(), Vector3::zero());
  auto c = rt->GetWorldCorners();
  // Starts from a real corner, so the box does not take in a point off the rectangle.
  Bounds b(c[0], Vector3::zero());
  for (auto& p : c) b.Encapsulate(p);
  return b;
}

void CanvasDrawer::Submit(DrawContext& ctx) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) return;  // drawn after the cameras
  // A screen space camera canvas with no camera set also stops here; BuildOverlayDrawList draws
  // that one.
  if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->worldCamera.get() != &ctx.camera()) return;
  Scratch work;
  // The kept target vertices are matched by the matrix alone, which is enough only if the matrix
  // describes the whole conversion. Otherwise the world triangles are handed over on each call.
  const bool keepTarget = ctx.worldToTargetIsMatrix();
  const Matrix4x4& toTarget = ctx.worldToTarget();
  for (Graphic* g : canvas->GraphicsInDrawOrder()) {
    WorldMesh& wm = g->worldMesh();
    BuildWorldMesh(*g, work);
    if (wm.indices.empty()) continue;
    if (!keepTarget) {
      ctx.AddWorldTriangles(g->mainTexture(), BlendMode::Alpha, wm.positions, wm.uvs, wm.colors, wm.indices);
      continue;
    }
    // A still canvas under a still camera: the vertices are the ones made for an earlier frame.
    if (!wm.targetMade || !SameBits(&wm.worldToTarget, &toTarget, sizeof(Matrix4x4))) {
      // One matrix is kept per graphic, so cameras with different matrices drawing the same canvas
      // convert it in turn.
      ctx.WorldToTargetVertices(wm.positions, wm.uvs, wm.colors, wm.target);
      wm.worldToTarget = toTarget;
      wm.targetMade = true;
    }
    ctx.AddTargetTriangles(g->mainTexture(), BlendMode::Alpha, wm.target, wm.indices);
  }
}

void BuildOverlayDrawList(DrawList& out, int /*screenWidth*/, int screenHeight) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::RootCanvases())
    if (c->renderMode == RenderMode::ScreenSpaceOverlay || (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
      canvases.push_back(c);
  // The sort is stable, so canvases of equal sortingOrder keep the order RootCanvases gave them.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const float h = static_cast<float>(screenHeight);
  Scratch work;
  for (Canvas* canvas : canvases) {
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      const WorldMesh& wm = BuildWorldMesh(*g, work);
      if (wm.indices.empty()) continue;
      DrawItem key;
      key.texture = g->mainTexture();
      key.blend = BlendMode::Alpha;
      key.order = canvas->sortingOrder;
      DrawVertex* dv = out.AddItem(key, static_cast<int>(wm.positions.size()), wm.indices);
      for (size_t i = 0; i < wm.positions.size(); ++i) {
        // Overlay world units are pixels from the bottom-left; the target's rows run down.
        const Vector3& w = wm.positions[i];
        // With a screen height of 600, y 100 becomes row 500, and a v of 0.25 becomes 0.75.
        dv[i] = {w.x, h - w.y, wm.colors[i], wm.uvs[i].x, 1.f - wm.uvs[i].y};
      }
    }
  }
}

namespace detail {
void DrawOverlayCanvases() {
  if (!Graphics::drawingThisFrame()) return;
  int w = Screen::width(), h = Screen::height();
  if (w <= 0 || h <= 0) return;
  DrawList list;
  BuildOverlayDrawList(list, w, h);
  if (list.empty()) return;
  // The items arrive in canvas order but unsorted as a list, so this has to come before the
  // batches are read.
  list.Sort();
  Backend* b = Graphics::backend();
  if (!b || !b->canDraw() || !b->SetTarget(nullptr)) return;
  b->SetViewport({0, 0, b->screenWidth(), b->screenHeight()});
  for (const DrawBatch& batch : list.batches()) b->Draw(batch, list.batchVertices().data(), list.batchIndices().data());
}
}  // namespace detail

}  // namespace rt::ui
