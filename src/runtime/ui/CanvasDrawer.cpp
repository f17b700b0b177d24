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
float AlphaOf(const Graphic& g) { return g.crossFadeAlpha() * CanvasGroup::AlphaAt(g.gameObject()); }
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
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  for (Graphic* g : canvas->GraphicsInDrawOrder()) {
    const VertexHelper& vh = g->mesh();
    float alpha = AlphaOf(*g);
    if (vh.currentVertCount() == 0 || vh.currentIndexCount() == 0 || alpha <= 0.f) continue;
    positions.clear();
    uvs.clear();
    colors.clear();
    for (const UIVertex& v : vh.vertices()) {
      positions.push_back(v.position);
      uvs.push_back(v.uv0);
      colors.push_back(v.color);
    }
    ctx.AddMesh(g->mainTexture(), BlendMode::Alpha, g->transform()->localToWorldMatrix(), positions, uvs, colors,
                vh.indices(), Color(1, 1, 1, alpha));
  }
}

void BuildOverlayDrawList(DrawList& out, int /*screenWidth*/, int screenHeight) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::RootCanvases())
    if (c->renderMode == RenderMode::ScreenSpaceOverlay || (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
      canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const float h = static_cast<float>(screenHeight);
  for (Canvas* canvas : canvases) {
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      const VertexHelper& vh = g->mesh();
      float alpha = AlphaOf(*g);
      if (vh.currentVertCount() == 0 || vh.currentIndexCount() == 0 || alpha <= 0.f) continue;
      DrawItem key;
      key.texture = g->mainTexture();
      key.blend = BlendMode::Alpha;
      key.order = canvas->sortingOrder;
      DrawVertex* dv = out.AddItem(key, vh.currentVertCount(), vh.indices());
      const Matrix4x4& m = g->transform()->localToWorldMatrix();
      for (const UIVertex& v : vh.vertices()) {
        // Overlay world units are pixels from the bottom-left; the target's rows run down.
        Vector3 w = m.MultiplyPoint3x4(v.position);
        Color32 c = v.color;
        c.a = Color32::To8(c.a / 255.f * alpha);
        *dv++ = {w.x, h - w.y, c, v.uv0.x, 1.f - v.uv0.y};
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
