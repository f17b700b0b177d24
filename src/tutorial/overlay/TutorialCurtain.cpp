/*
 * Draws a dimming quad with rounded holes by computing an alpha texture on the CPU. Masks attach
 * and detach themselves as they are enabled and disabled; each LateUpdate turns the enabled ones
 * into local rectangles and compares them and the camera's view with those last drawn. Only a
 * difference leads to Rebuild, which fills the texture through Coverage and refits the quad to the
 * view. A mask's curtain reference must be set before the mask is enabled, or it never attaches at
 * that enable.
 */
#include "tutorial/overlay/TutorialCurtain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"
#include "screens/scene/Scene.h"

// ---- TutorialMask ------------------------------------------------------------------------------------

void TutorialMask::OnEnable() {
  if (TutorialCurtain* c = curtain.get()) c->Attach(this);
}

void TutorialMask::OnDisable() {
  if (TutorialCurtain* c = curtain.get()) c->Detach(this);
}

// Detaching a second time after OnDisable finds nothing to remove and does no harm.
void TutorialMask::OnDestroy() { OnDisable(); }

rt::Rect TutorialMask::WorldRect() const {
  // The position is the centre: a mask of size 2 by 1 at (5, 3) gives the corner (4, 2.5) with
  // width 2 and height 1.
  const rt::Vector3 c = transform()->position();
  return {c.x - size.x / 2.f, c.y - size.y / 2.f, size.x, size.y};
}

// ---- TutorialCurtain -----------------------------------------------------------------------------------

void TutorialCurtain::Awake() {
  if (!GetComponent<rt::MeshFilter>()) gameObject()->AddComponent<rt::MeshFilter>();
  if (!GetComponent<rt::MeshRenderer>()) gameObject()->AddComponent<rt::MeshRenderer>();
  mesh_ = std::make_shared<rt::Mesh>("TutorialCurtain");
  GetComponent<rt::MeshFilter>()->SetSharedMesh(mesh_);
}

void TutorialCurtain::Attach(TutorialMask* mask) {
  for (const auto& m : masks_)
    if (m.get() == mask) return;
  masks_.emplace_back(mask);
}

void TutorialCurtain::Detach(TutorialMask* mask) {
  // Also drops references to masks that have since been destroyed.
  std::erase_if(masks_, [mask](const rt::Ref<TutorialMask>& m) { return !m || m.get() == mask; });
}

void TutorialCurtain::LateUpdate() { Refresh(); }

void TutorialCurtain::Refresh() {
  // The holes in the curtain's own units (it is never rotated).
  scratch_.clear();
  const rt::Transform* t = transform();
  for (const auto& m : masks_) {
    const TutorialMask* mask = m.get();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    const rt::Rect w = mask->WorldRect();
    const rt::Vector3 lo = t->InverseTransformPoint({w.xMin(), w.yMin(), 0.f});
    const rt::Vector3 hi = t->InverseTransformPoint({w.xMax(), w.yMax(), 0.f});
    // Sorting the corners keeps width and height positive even if the curtain's scale is negative.
    scratch_.push_back(rt::Rect::MinMaxRect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x),
                                            std::max(lo.y, hi.y)));
  }
  // What the camera sees, a unit more on every side.
  rt::Rect view(-area.x / 2.f, -area.y / 2.f, area.x, area.y);
  if (const rt::Camera* cam = Scene::FindCameraForObject(gameObject())) {
    const rt::Vector3 a = t->InverseTransformPoint(cam->ViewportToWorldPoint({0.f, 0.f, 1.f}));
    const rt::Vector3 b = t->InverseTransformPoint(cam->ViewportToWorldPoint({1.f, 1.f, 1.f}));
    view = rt::Rect::MinMaxRect(std::min(a.x, b.x) - 1.f, std::min(a.y, b.y) - 1.f, std::max(a.x, b.x) + 1.f, std::max(a.y, b.y) + 1.f);
  }
  // built_ forces the first build, when there may be no holes to differ from the empty list.
  if (built_ && scratch_ == holes_ && view == view_) return;
  holes_.swap(scratch_);
  view_ = view;
  Rebuild();
}

// For a hole 2 by 2 centred on the origin, the radius is 0.05 and the point (1.0625, 0) gives qx =
// 0.1125 and qy = -0.95, so d = 0.1125 - 0.05 = 0.0625. With texels 0.125 wide that is a coverage
// of 0.5. Without holes d stays infinite and the result is 1.
float TutorialCurtain::Coverage(const std::vector<rt::Rect>& holes, rt::Vector2 p, float texel) {
  // The signed distance to the nearest hole, a rectangle with rounded corners (negative inside).
  float d = std::numeric_limits<float>::infinity();
  for (const rt::Rect& h : holes) {
    // The radius is capped at half the shorter side, so a tiny hole becomes round instead of
    // getting a negative straight edge.
    const float r = std::min({kCornerRadius, h.width / 2.f, h.height / 2.f});
    const rt::Vector2 c = h.center();
    const float qx = std::fabs(p.x - c.x) - (h.width / 2.f - r);
    const float qy = std::fabs(p.y - c.y) - (h.height / 2.f - r);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    const float inside = std::min(std::max(qx, qy), 0.f);
    d = std::min(d, outside + inside - r);
  }
  // Full coverage a texel outside the hole: where two holes meet, their shared edge stays clear.
  return std::clamp(d / texel, 0.f, 1.f);
}

void TutorialCurtain::Rebuild() {
  built_ = true;
  constexpr int kMaxTexels = 1024;
  // A view 25 units wide takes 200 texels; beyond 128 units the cap of 1024 holds and the texels
  // grow wider instead.
  const int w = std::clamp(static_cast<int>(std::ceil(view_.width * kTexelsPerUnit)), 1, kMaxTexels);
  const int h = std::clamp(static_cast<int>(std::ceil(view_.height * kTexelsPerUnit)), 1, kMaxTexels);
  if (!texture_ || texture_->width() != w || texture_->height() != h) {
    texture_ = std::make_shared<rt::Texture2D>(w, h);
    texture_->wrapMode = rt::TextureWrapMode::Clamp;
    // The material still refers to the old texture, so a new one has to be handed to it.
    if (auto* r = GetComponent<rt::MeshRenderer>())
      if (r->sharedMaterial()) r->sharedMaterial()->mainTexture = texture_;
  }
  pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  const float tx = view_.width / static_cast<float>(w);
  const float ty = view_.height / static_cast<float>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampled at the texel's centre, hence the half; row 0 is the bottom of the view, matching v
      // = 0 below.
      const rt::Vector2 p{view_.xMin() + (static_cast<float>(x) + 0.5f) * tx, view_.yMin() + (static_cast<float>(y) + 0.5f) * ty};
      const float a = holes_.empty() ? 1.f : Coverage(holes_, p, std::max(tx, ty));
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          rt::Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.f)));
    }
  texture_->SetPixels32(pixels_);
  texture_->Apply(false);
  rt::Mesh& m = *mesh_;
  m.vertices = {{view_.xMin(), view_.yMin(), 0.f}, {view_.xMax(), view_.yMin(), 0.f}, {view_.xMin(), view_.yMax(), 0.f},
                {view_.xMax(), view_.yMax(), 0.f}};
  m.uv = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  m.colors.clear();
  // Both triangles wind the same way, so the halves of the quad face the same side.
  m.triangles = {0, 1, 2, 1, 3, 2};
  m.RecalculateBounds();
  m.Changed();
}
