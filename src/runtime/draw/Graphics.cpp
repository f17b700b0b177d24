/*
 * Owns the drawing backend and drives a frame in two steps that are registered as frame hooks.
 * RenderFrame decides whether to draw, clears the screen and renders the cameras; EndGUI then adds
 * the GUI, serves screen captures and presents. The decision travels between them in the shared
 * GraphicsState, so EndGUI must follow RenderFrame. For one camera, Build collects the visible
 * renderers into a draw list and RenderInto sends its batches to the backend.
 */
#include "runtime/draw/Graphics.h"

#include <algorithm>
#include <memory>

#include "runtime/FrameHooks.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/backend/Backend.h"
#include "runtime/platform/Window.h"

namespace rt {
namespace {

struct GraphicsState {
  std::unique_ptr<Backend> backend;
  // The kind asked for, not the one in use: it stays Auto after a backend has been picked.
  GraphicsBackend kind = GraphicsBackend::Auto;
  bool hooks = false;
  bool drawEveryFrame = false;
  // A one-off request for a frame without a window; EndGUI works it out anew.
  bool requested = false;
  // Set by RenderFrame and cleared by EndGUI.
  bool drawingFrame = false;
  bool windowed = false;
  DrawStats stats;
  DrawList list;
};

// Never destroyed: textures released during static destruction still find it.
GraphicsState& G() {
  static GraphicsState* g = new GraphicsState;
  return *g;
}

// Tries the window, then software, then the null backend, so callers ask canDraw() instead of
// testing the pointer. The outcome is kept: a failed window renderer is not tried again until the
// backend is dropped.
Backend* EnsureBackend() {
  auto& g = G();
  if (g.backend) return g.backend.get();
  std::string error;
  GraphicsBackend kind = g.kind;
  if (kind == GraphicsBackend::Auto) kind = Window::IsOpen() ? GraphicsBackend::Window : GraphicsBackend::Software;
  if (kind == GraphicsBackend::Window) {
    g.backend = CreateWindowBackend(Window::NativeHandle(), error);
    g.windowed = g.backend != nullptr;
    if (!g.backend) {
      Log::Warning("No window renderer (" + error + "); drawing in software");
      kind = GraphicsBackend::Software;
    }
  }
  if (!g.backend && kind == GraphicsBackend::Software) {
    g.backend = CreateSoftwareBackend(error);
    if (!g.backend) Log::Error("No software renderer (" + error + "); nothing will be drawn");
  }
  if (!g.backend) g.backend = CreateNullBackend();
  return g.backend.get();
}

// Rounds the edges rather than the size, so cameras that share an edge leave no gap. The result
// counts y from the top: a camera on the lower half of a 600-high target, y 0 to 300, gets y 300
// and height 300.
RectInt TargetViewport(const Camera& cam, int tw, int th) {
  Rect vp = cam.pixelRect();
  int x0 = std::clamp(Mathf::RoundToInt(vp.x), 0, tw), x1 = std::clamp(Mathf::RoundToInt(vp.xMax()), 0, tw);
  int y0 = std::clamp(Mathf::RoundToInt(vp.y), 0, th), y1 = std::clamp(Mathf::RoundToInt(vp.yMax()), 0, th);
  return {x0, th - y1, x1 - x0, y1 - y0};
}

// An invalid context leaves the list empty. stats may be null when the caller wants only the list.
void Build(Camera& cam, int tw, int th, DrawList& list, DrawStats* stats) {
  list.Clear();
  DrawContext ctx(cam, tw, th, list);
  if (!ctx.valid()) return;
  const auto& all = Renderer::All();
  // By index: a renderer made while another submits is appended and must not break the walk.
  for (size_t i = 0; i < all.size(); ++i) {
    Renderer* r = all[i];
    if (!r || r->IsDestroyed() || !r->isActiveAndEnabled()) continue;
    int layer = r->gameObject()->layer;
    // The range check comes first because shifting by a negative count or by 32 or more is
    // undefined. Layer 3 tests mask bit 8.
    if (layer < 0 || layer > 31 || !(static_cast<unsigned>(cam.cullingMask) & (1u << layer))) continue;
    Bounds b = r->bounds();
    if (!ctx.Visible(b)) continue;
    // Must precede Submit, so that the context knows which renderer and depth it is working on.
    ctx.SetCurrent(r, ctx.Depth(b.center));
    r->Submit(ctx);
    r->MarkVisible(true);
    if (stats) ++stats->renderers;
  }
  list.Sort();
}

// Uses the backend as it stands and does not create one, so callers run EnsureBackend first.
void RenderInto(Camera& cam, RenderTexture* target) {
  auto& g = G();
  Backend* b = g.backend.get();
  if (!b || !b->canDraw()) return;
  int tw = target ? target->width() : b->screenWidth();
  int th = target ? target->height() : b->screenHeight();
  if (tw <= 0 || th <= 0 || !cam.HasArea()) return;
  if (!b->SetTarget(target)) return;
  RectInt vp = TargetViewport(cam, tw, th);
  if (vp.width <= 0 || vp.height <= 0) return;
  b->SetViewport(vp);
  // Skybox is cleared to the plain background colour, like SolidColor; other flags keep what
  // earlier cameras drew.
  if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) b->Clear(cam.backgroundColor);
  Build(cam, tw, th, g.list, &g.stats);
  for (const DrawItem& it : g.list.items()) g.stats.triangles += static_cast<int>(it.indexCount / 3);
  for (const DrawBatch& batch : g.list.batches()) b->Draw(batch, g.list.batchVertices().data(), g.list.batchIndices().data());
  g.stats.batches += static_cast<int>(g.list.batches().size());
  ++g.stats.cameras;
  b->SetViewport({0, 0, tw, th});
  if (target) target->Touch();
}

}  // namespace

// Calling again with the same kind keeps the current backend; another kind replaces it.
void Graphics::Init(GraphicsBackend kind) {
  auto& g = G();
  if (g.backend && kind != g.kind) g.backend.reset();
  g.kind = kind;
  EnsureBackend();
  detail::EnsureGraphicsHooks();
}

// The chosen kind and the frame hooks remain, so the next call that needs a backend creates a new
// one.
void Graphics::Shutdown() {
  auto& g = G();
  g.list.Clear();
  g.backend.reset();
  g.windowed = false;
}

const char* Graphics::backendName() { return EnsureBackend()->name(); }
bool Graphics::windowed() { return G().windowed; }
Backend* Graphics::backend() { return EnsureBackend(); }

void Graphics::SetDrawEveryFrame(bool always) { G().drawEveryFrame = always; }
bool Graphics::drawEveryFrame() { return G().drawEveryFrame; }
void Graphics::RequestDraw() { G().requested = true; }
bool Graphics::drawingThisFrame() { return G().drawingFrame; }

const DrawStats& Graphics::lastFrameStats() { return G().stats; }

void Graphics::RenderFrame() {
  auto& g = G();
  Backend* b = EnsureBackend();
  // With a window open for drawing, each frame is drawn; without one, only on request or when
  // drawEveryFrame is set.
  g.drawingFrame = b->canDraw() && (g.windowed || g.drawEveryFrame || g.requested);
  // Reset even when the frame is skipped, so lastFrameStats then reports zeros.
  g.stats = DrawStats();
  if (!g.drawingFrame) return;
  if (g.windowed) {
    // In a window the backend's size is passed on to Screen; without one, Screen sets the size of
    // the backend's frame.
    b->BeginFrame(0, 0);
    if (b->screenWidth() != Screen::width() || b->screenHeight() != Screen::height()) Screen::SetSize(b->screenWidth(), b->screenHeight());
  } else {
    b->BeginFrame(Screen::width(), Screen::height());
  }
  // Cleared once before the cameras, because Build only ever sets the mark: a renderer seen by one
  // camera stays visible if the next one misses it.
  for (Renderer* r : Renderer::All())
    if (r) r->MarkVisible(false);
  if (b->SetTarget(nullptr)) {
    b->SetViewport({0, 0, b->screenWidth(), b->screenHeight()});
    b->Clear(Color::black());
  }
  if (Screen::width() <= 0 || Screen::height() <= 0) return;
  for (Camera* cam : Camera::allCameras()) {
    // A camera with a released or zero-size texture draws nothing rather than the screen.
    RenderTexture* target = cam->targetTexture.get();
    if (cam->targetTexture && (target->width() <= 0 || target->height() <= 0)) continue;
    RenderInto(*cam, target);
  }
}

void Graphics::EndGUI() {
  auto& g = G();
  Backend* b = EnsureBackend();
  bool draw = g.drawingFrame;
  // On a skipped frame the null backend makes FlushGUI discard the commands.
  detail::FlushGUI(draw ? b : nullptr);
  // Comes after the GUI flush, so captures include the GUI, and before Present.
  if (draw) detail::ProcessScreenCaptures();
  else if (!b->canDraw()) detail::DropScreenCaptures();
  if (draw) b->Present();
  // A capture asked for after this frame's render waits for the next frame.
  g.requested = !draw && b->canDraw() && detail::HasPendingScreenCaptures();
  g.drawingFrame = false;
}

// Draws at once, without regard to whether this frame is being drawn, and adds to the current
// statistics.
void Graphics::RenderCamera(Camera& camera) {
  auto& g = G();
  Backend* b = EnsureBackend();
  if (!b->canDraw()) return;
  if (!camera.targetTexture && !g.windowed) b->BeginFrame(Screen::width(), Screen::height());
  RenderInto(camera, camera.targetTexture.get());
}

// Leaves the frame statistics alone, but still marks the renderers it submits as visible.
void Graphics::BuildDrawList(Camera& camera, int w, int h, DrawList& out) { Build(camera, w, h, out, nullptr); }

// width and height are filled in even when reading fails.
bool Graphics::ReadScreen(std::vector<Color32>& pixels, int& width, int& height) {
  Backend* b = EnsureBackend();
  width = b->screenWidth();
  height = b->screenHeight();
  return detail::ReadTargetPixels(nullptr, {0, 0, width, height}, pixels);
}

namespace detail {

void EnsureGraphicsHooks() {
  auto& g = G();
  if (g.hooks) return;
  g.hooks = true;
  FrameHooks::Add(FramePhase::Render, [] { Graphics::RenderFrame(); }, FrameOrder::Cameras);
  FrameHooks::Add(FramePhase::GUI, [] { Graphics::EndGUI(); }, FrameOrder::EndGUI);
}

// Looks at the backend directly, because releasing a texture must not create one.
void ForgetTexture(int uid) {
  auto& g = G();
  if (g.backend) g.backend->Forget(uid);
}

// r counts y from the bottom while the backend reads from the top: on a 100-high target, y 10 with
// height 20 reads from row 70.
bool ReadTargetPixels(RenderTexture* target, const RectInt& r, std::vector<Color32>& out) {
  Backend* b = EnsureBackend();
  if (!b->canDraw() || r.width <= 0 || r.height <= 0) return false;
  int th = target ? target->height() : b->screenHeight();
  std::vector<Color32> topDown;
  if (!b->ReadPixels(target, {r.x, th - (r.y + r.height), r.width, r.height}, topDown)) return false;
  out.resize(topDown.size());
  // Reverses the rows so that the lowest comes first: with height 3, output row 0 is taken from
  // row 2.
  for (int y = 0; y < r.height; ++y)
    std::copy_n(&topDown[static_cast<size_t>(r.height - 1 - y) * r.width], r.width, &out[static_cast<size_t>(y) * r.width]);
  return true;
}

}  // namespace detail
}  // namespace rt
