#include "runtime/ui/CanvasDrawer.h"

#include <algorithm>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/backend/Backend.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

namespace rt::ui {

namespace {
// One graphic's triangles in world space, tinted and clipped, ready for either path.
struct WorldMesh {
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  std::vector<int> indices;
  void Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
  }
};

struct ClipVertex {
  Vector3 world;
  Vector2 local;  // in the current mask's space
  Vector2 uv;
  Color color;
};

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
  return {Vector3::LerpUnclamped(a.world, b.world, t), Vector2::LerpUnclamped(a.local, b.local, t),
          Vector2::LerpUnclamped(a.uv, b.uv, t), Color::LerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of the polygon on the inner side of one edge (Sutherland-Hodgman).
template <class Inside, class Cut>
void ClipEdge(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& scratch, Inside inside, Cut cut) {
  scratch.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipVertex& a = poly[i];
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) scratch.push_back(a);
    if (ia != ib) scratch.push_back(Mix(a, b, cut(a, b)));
  }
  poly.swap(scratch);
}

struct Mask {
  Matrix4x4 worldToLocal;
  Rect rect;
};

// The enabled rectangle masks above the graphic's object (its own object's mask does not clip it).
// The objects above are matched against the few masks that exist, so a graphic under no mask costs a
// walk up its parents and no component look-ups.
RectMask2D* MaskOn(const GameObject* p) {
  for (RectMask2D* m : RectMask2D::All())
    if (!m->IsDestroyed() && m->gameObject() == p) return m;
  return nullptr;
}

std::vector<Mask> MasksAbove(const Graphic& g) {
  std::vector<Mask> out;
  if (RectMask2D::All().empty()) return out;
  for (GameObject* p = g.gameObject()->parentObject(); p; p = p->parentObject())
    if (auto* m = MaskOn(p); m && m->isActiveAndEnabled()) {
      auto* rt = p->GetComponent<RectTransform>();
      if (!rt) continue;
      rt->EnsurePlaced();
      out.push_back({p->transform()->worldToLocalMatrix(), rt->rect()});
    }
  return out;
}

void BuildWorldMesh(Graphic& g, WorldMesh& out) {
  out.Clear();
  const VertexHelper& vh = g.mesh();
  Color tint = g.DrawTint();
  if (vh.currentVertCount() == 0 || vh.currentIndexCount() < 3 || tint.a <= 0.f) return;
  const Matrix4x4& m = g.transform()->localToWorldMatrix();
  std::vector<Mask> masks = MasksAbove(g);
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
    out.indices.assign(vh.indices().begin(), vh.indices().end() - static_cast<long>(vh.indices().size() % 3));
    return;
  }
  std::vector<ClipVertex> poly, scratch;
  const auto& verts = vh.vertices();
  const auto& idx = vh.indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    poly.clear();
    for (size_t k = 0; k < 3; ++k) {
      int i = idx[t + k];
      if (i < 0 || i >= static_cast<int>(verts.size())) break;
      const UIVertex& v = verts[i];
      poly.push_back({m.MultiplyPoint3x4(v.position), {}, v.uv0, Color(v.color) * tint});
    }
    if (poly.size() != 3) continue;
    for (const Mask& mask : masks) {
      for (auto& p : poly) {
        Vector3 l = mask.worldToLocal.MultiplyPoint3x4(p.world);
        p.local = {l.x, l.y};
      }
      const Rect& r = mask.rect;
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
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
  }
}
}  // namespace

Bounds CanvasDrawer::bounds() const {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return Bounds(transform()->position(), Vector3::zero());
  auto c = rt->GetWorldCorners();
  Bounds b(c[0], Vector3::zero());
  for (auto& p : c) b.Encapsulate(p);
  return b;
}

void CanvasDrawer::Submit(DrawContext& ctx) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) return;  // drawn after the cameras
  if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->worldCamera.get() != &ctx.camera()) return;
  WorldMesh wm;
  for (Graphic* g : canvas->GraphicsInDrawOrder()) {
    BuildWorldMesh(*g, wm);
    if (wm.indices.empty()) continue;
    ctx.AddWorldTriangles(g->mainTexture(), BlendMode::Alpha, wm.positions, wm.uvs, wm.colors, wm.indices);
  }
}

void BuildOverlayDrawList(DrawList& out, int /*screenWidth*/, int screenHeight) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::RootCanvases())
    if (c->renderMode == RenderMode::ScreenSpaceOverlay || (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
      canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const float h = static_cast<float>(screenHeight);
  WorldMesh wm;
  for (Canvas* canvas : canvases) {
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      BuildWorldMesh(*g, wm);
      if (wm.indices.empty()) continue;
      DrawItem key;
      key.texture = g->mainTexture();
      key.blend = BlendMode::Alpha;
      key.order = canvas->sortingOrder;
      DrawVertex* dv = out.AddItem(key, static_cast<int>(wm.positions.size()), wm.indices);
      for (size_t i = 0; i < wm.positions.size(); ++i) {
        // Overlay world units are pixels from the bottom-left; the target's rows run down.
        const Vector3& w = wm.positions[i];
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
  list.Sort();
  Backend* b = Graphics::backend();
  if (!b || !b->canDraw() || !b->SetTarget(nullptr)) return;
  b->SetViewport({0, 0, b->screenWidth(), b->screenHeight()});
  for (const DrawBatch& batch : list.batches()) b->Draw(batch, list.batchVertices().data(), list.batchIndices().data());
}
}  // namespace detail

}  // namespace rt::ui
