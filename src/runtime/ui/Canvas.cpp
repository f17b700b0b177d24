#include "runtime/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/FrameHooks.h"
#include "runtime/GameObject.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/CanvasDrawer.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Lookup.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Canvas::StaticType(),
    {Prop<Canvas>("renderMode", [](const Canvas& c) { return std::to_string(static_cast<int>(c.renderMode)); }),
     Prop<Canvas>("sortingOrder", [](const Canvas& c) { return std::to_string(c.sortingOrder); }),
     Prop<Canvas>("scaleFactor", [](const Canvas& c) { return FloatText(c.scaleFactor()); })},
    {});
}  // namespace

namespace {
std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> list;
  return list;
}

void InstallFrameHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Layout and meshes are settled before any camera draws; overlay canvases go over the cameras.
  FrameHooks::Add(FramePhase::Render, [] { Canvas::ForceUpdateCanvases(); }, FrameOrder::CanvasLayout);
  FrameHooks::Add(FramePhase::Render, [] { detail::DrawOverlayCanvases(); }, FrameOrder::OverlayCanvases);
  ::rt::detail::EnsureGraphicsHooks();
}

// `go` is active in the hierarchy.
void Collect(GameObject* go, std::vector<Graphic*>& out) {
  for (auto& c : go->components())
    if (auto* g = detail::As<Graphic>(c.get()); g && !g->IsDestroyed() && g->enabled()) out.push_back(g);
  for (Transform* child : go->transform()->children())
    if (child->gameObject()->activeSelf()) Collect(child->gameObject(), out);
}
}  // namespace

void Canvas::Awake() {
  InstallFrameHook();
  RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
  auto& list = Enabled();
  std::erase_if(list, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
  if (isRootCanvas()) {
    Drive();
    rectTransform()->ForceUpdateRectTransforms();
  }
}

void Canvas::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
  if (auto* rt = detail::Find<RectTransform>(gameObject())) rt->SetDrivenByCanvas(false);
}

void Canvas::SetScaleFactor(float f) { scaleFactor_ = (std::isfinite(f) && f > 0) ? f : 1.f; }

bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
    if (auto* c = detail::Find<Canvas>(g); c && c->isActiveAndEnabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
    if (auto* c = detail::Find<Canvas>(g); c && c->isActiveAndEnabled()) root = c;
  return root;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* cam = root->worldCamera.get();
  if (root->renderMode == RenderMode::WorldSpace && !cam) cam = Camera::main();
  return cam;
}

RectTransform* Canvas::rectTransform() const { return rect_.Get(gameObject()); }

Vector2 Canvas::screenSize() const {
  if (renderMode == RenderMode::ScreenSpaceCamera)
    if (Camera* cam = worldCamera.get()) return {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::Drive() {
  RectTransform* rt = rectTransform();
  if (renderMode == RenderMode::WorldSpace) {
    rt->SetDrivenByCanvas(false);
    return;
  }
  if (auto* scaler = detail::Find<CanvasScaler>(gameObject()); scaler && scaler->isActiveAndEnabled())
    SetScaleFactor(scaler->ComputeScaleFactor(screenSize(), Screen::dpi()));
  Vector2 screen = screenSize();
  float s = scaleFactor_;
  // The rectangle spans the screen in canvas units, centred on the canvas object.
  rt->SetCanvasSize(screen / s);
  Transform* t = transform();
  Camera* cam = worldCamera.get();
  Vector3 position;
  Quaternion rotation;
  float k = s;
  if (renderMode == RenderMode::ScreenSpaceCamera && cam && screen.y > 0) {
    Transform* ct = cam->transform();
    float viewHeight = cam->orthographic ? 2.f * cam->orthographicSize
                                         : 2.f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    k = viewHeight / (screen.y / s);  // world units per canvas unit
    // An off-centre orthographic view (a bottom-left toolkit camera) keeps the canvas on its view.
    Vector3 offset = cam->orthographic ? ct->rotation() * Vector3(cam->viewOffset.x, cam->viewOffset.y, 0.f) : Vector3::zero();
    position = ct->position() + offset + ct->forward() * planeDistance;
    rotation = ct->rotation();
  } else {
    // Overlay: world units are screen pixels, origin at the bottom-left.
    position = {screen.x * 0.5f, screen.y * 0.5f, 0};
    rotation = Quaternion::identity();
  }
  Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
  auto divide = [k](float p) { return k / (p != 0 ? p : 1.f); };
  Vector3 scale{divide(parentScale.x), divide(parentScale.y), divide(parentScale.z)};
  // Every frame drives the canvas; writing only changes keeps the subtree's matrices cached.
  if (!(t->position() == position)) t->SetPosition(position);
  if (!(t->rotation() == rotation)) t->SetRotation(rotation);
  if (!(t->localScale() == scale)) t->SetLocalScale(scale);
}

const std::vector<Graphic*>& Canvas::GraphicsInDrawOrder() {
  // Which graphics draw, and in what order, follows from the tree's shape alone: objects, their order
  // and whether they are on, components and whether they are enabled or destroyed.
  if (drawOrderTree_ == ::rt::detail::treeVersion) return drawOrder_;
  static std::uint64_t gatherings = 0;
  drawOrderStamp_ = ++gatherings;
  drawOrder_.clear();
  if (gameObject()->activeInHierarchy()) Collect(gameObject(), drawOrder_);
  // What is stamped on the graphics belongs to their root's order, which a nested canvas's own list
  // (asked for by hand) must not overwrite while the root's stays in use.
  if (isRootCanvas())
    for (int i = 0; i < static_cast<int>(drawOrder_.size()); ++i) {
      Graphic* g = drawOrder_[static_cast<size_t>(i)];
      g->depth_ = i;
      g->drawnBy_ = this;
      g->drawnStamp_ = drawOrderStamp_;
      g->activeWhenGathered_ = g->isActiveAndEnabled();
    }
  // Read after the walk: an Awake or OnEnable cannot run in it, so nothing in it changed the tree.
  drawOrderTree_ = ::rt::detail::treeVersion;
  return drawOrder_;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (auto& r : Enabled())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  return out;
}

// The root canvases laid out: their scale and every rectangle placed. With `meshes`, every drawn
// graphic's running cross-fade stepped and its mesh made too, as drawing needs.
void Canvas::UpdateRoots(bool meshes) {
  std::erase_if(Enabled(), [](const Ref<Canvas>& r) { return !r; });
  // The frame's list of root canvases is kept between frames, so the pass allocates nothing once warm.
  static std::vector<Canvas*> roots;
  roots.clear();
  for (auto& r : Enabled())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  for (Canvas* c : roots) {
    // Camera and world canvases draw through a renderer of their own.
    if (c->renderMode != RenderMode::ScreenSpaceOverlay && !c->GetComponent<CanvasDrawer>()) c->gameObject()->AddComponent<CanvasDrawer>();
    c->Drive();
    // A walk over a tree and layout that did not change since the last one would move nothing.
    if (c->laidOutTree_ != ::rt::detail::treeVersion || c->laidOutLayout_ != RectTransform::layoutVersion()) {
      c->rectTransform()->ForceUpdateRectTransforms();
      c->laidOutTree_ = ::rt::detail::treeVersion;
      c->laidOutLayout_ = RectTransform::layoutVersion();
    }
    if (!meshes) continue;
    for (Graphic* g : c->GraphicsInDrawOrder()) g->mesh();
  }
  if (meshes) Graphic::StepCrossFades(roots);
}

void Canvas::ForceUpdateCanvases() { UpdateRoots(true); }

void Canvas::ForceUpdateLayouts() { UpdateRoots(false); }

// ---- Scaler ------------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
  float f = 1.f;
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      f = scaleFactor;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
      float sx = screen.x / referenceResolution.x;
      float sy = screen.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending in log space makes halfway between ×2 and ×0.5 come out as ×1.
          float m = Mathf::Clamp01(matchWidthOrHeight);
          f = std::exp2(Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m));
          break;
        }
        case ScreenMatchMode::Expand:
          f = std::min(sx, sy);
          break;
        case ScreenMatchMode::Shrink:
          f = std::max(sx, sy);
          break;
      }
      break;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float d = dpi > 0 ? dpi : fallbackScreenDPI;
      f = physicalDpiReference > 0 ? d / physicalDpiReference : 1.f;
      break;
    }
  }
  return (std::isfinite(f) && f > 0) ? f : 1.f;
}

// ---- Canvas group ------------------------------------------------------------------------------

namespace {
// Never destroyed: groups may outlive the program's statics at exit.
std::vector<CanvasGroup*>& Groups() {
  static auto* groups = new std::vector<CanvasGroup*>();
  return *groups;
}

bool HasGroup(const GameObject* go) {
  for (CanvasGroup* g : Groups())
    if (g->gameObject() == go) return true;
  return false;
}

template <class F>
void WalkGroups(const GameObject* go, F&& f) {
  if (Groups().empty()) return;
  for (const GameObject* g = go; g; g = g->parentObject()) {
    if (!HasGroup(g)) continue;
    bool stop = false;
    for (auto& c : g->components()) {
      auto* cg = detail::As<CanvasGroup>(c.get());
      if (!cg || cg->IsDestroyed() || !cg->isActiveAndEnabled()) continue;
      if (!f(*cg)) return;
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

CanvasGroup::CanvasGroup() { Groups().push_back(this); }
CanvasGroup::~CanvasGroup() {
  auto& groups = Groups();
  groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}
const std::vector<CanvasGroup*>& CanvasGroup::All() { return Groups(); }

void CanvasGroup::GroupsAbove(const GameObject* go, std::vector<Above>& out) {
  out.clear();
  if (Groups().empty()) return;
  int level = 0;
  for (const GameObject* g = go; g; g = g->parentObject(), ++level) {
    if (!HasGroup(g)) continue;
    for (auto& c : g->components()) {
      auto* cg = detail::As<CanvasGroup>(c.get());
      if (cg && !cg->IsDestroyed() && cg->isActiveAndEnabled()) out.push_back({cg, level});
    }
  }
}

float CanvasGroup::AlphaOf(const std::vector<Above>& groups) {
  // As WalkGroups goes: every group of an object, then up unless one of them ignores its parents.
  float a = 1.f;
  bool stop = false;
  int level = -1;
  for (const Above& g : groups) {
    if (g.level != level) {
      if (stop) break;
      level = g.level;
    }
    a *= Mathf::Clamp01(g.group->alpha);
    if (g.group->ignoreParentGroups) stop = true;
  }
  return a;
}

float CanvasGroup::AlphaAt(const GameObject* go) {
  float a = 1.f;
  WalkGroups(go, [&](CanvasGroup& g) {
    a *= Mathf::Clamp01(g.alpha);
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  bool v = true;
  WalkGroups(go, [&](CanvasGroup& g) {
    if (!g.interactable) v = false;
    return v;
  });
  return v;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
  bool v = true;
  WalkGroups(go, [&](CanvasGroup& g) {
    if (!g.blocksRaycasts) v = false;
    return v;
  });
  return v;
}

}  // namespace rt::ui
