#include "runtime/ui/Graphic.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Lookup.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Graphic::StaticType(),
    {Prop<Graphic>("color", [](const Graphic& g) { return ColorText(g.color()); }),
     Prop<Graphic>("raycastTarget", [](const Graphic& g) { return BoolText(g.raycastTarget); })},
    {});
}  // namespace

RectTransform* Graphic::rectTransform() const { return rect_.Get(gameObject()); }

// A graphic always has a rectangle, so later reads never add a component mid-walk.
void Graphic::Awake() { RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
  for (const GameObject* g = gameObject(); g; g = g->parentObject())
    if (auto* c = detail::Find<Canvas>(g); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Graphic::SetColor(const Color& c) {
  if (color_ == c) return;
  color_ = c;
  SetVerticesDirty();
}

namespace {
// The graphics with a fade running, or finished since the last step: a frame steps these rather than
// asking every graphic drawn. Weak, so a destroyed graphic simply drops out.
std::vector<Ref<Graphic>>& Fading() {
  static std::vector<Ref<Graphic>> list;
  return list;
}
}  // namespace

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  alpha = Mathf::Clamp01(alpha);
  if (!(duration > 0.f)) {
    crossFadeAlpha_ = alpha;
    fade_.active = false;
    return;
  }
  fade_ = {true, crossFadeAlpha_, alpha, 0.f, duration, ignoreTimeScale, Time::frameCount()};
  if (!fadeListed_) {
    fadeListed_ = true;
    Fading().emplace_back(this);
  }
}

void Graphic::StepCrossFades(const std::vector<Canvas*>& roots) {
  auto& list = Fading();
  // By index: a fade started from a step (none does today) is appended and stepped next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Graphic* g = list[i].get();
    if (!g || !g->fade_.active) continue;
    // Drawn this frame: in the current drawing order of one of these roots (looked up among them
    // before it is read, so a canvas gone since is never touched).
    const Canvas* by = g->drawnBy_;
    if (std::find(roots.begin(), roots.end(), by) == roots.end()) continue;
    if (by->drawOrderStamp_ == g->drawnStamp_ && by->drawOrderTree_ == ::rt::detail::treeVersion) g->StepCrossFade();
  }
  std::erase_if(list, [](const Ref<Graphic>& r) {
    Graphic* g = r.get();
    if (g && g->fade_.active) return false;
    if (g) g->fadeListed_ = false;
    return true;
  });
}

void Graphic::StepCrossFade() {
  if (!fade_.active || fade_.frame == Time::frameCount()) return;
  fade_.frame = Time::frameCount();
  fade_.elapsed += fade_.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  float t = Mathf::Clamp01(fade_.elapsed / fade_.duration);
  crossFadeAlpha_ = Mathf::LerpUnclamped(fade_.from, fade_.to, t);
  if (t >= 1.f) fade_.active = false;
}

Color Graphic::DrawTint() const {
  Color t = stateTint_;
  if (groupsTree_ != ::rt::detail::treeVersion) {
    CanvasGroup::GroupsAbove(gameObject(), groups_);
    groupsTree_ = ::rt::detail::treeVersion;
  }
  t.a *= crossFadeAlpha_ * CanvasGroup::AlphaOf(groups_);
  return t;
}

Color Graphic::EffectiveColor() const { return color_ * DrawTint(); }

const VertexHelper& Graphic::mesh() {
  // A rectangle's size follows from the layout's fields and the tree's shape, so while neither
  // changed it is still the one the mesh was built for.
  const std::uint64_t tree = ::rt::detail::treeVersion, layout = RectTransform::layoutVersion();
  if (!verticesDirty_ && checkedTree_ == tree && checkedLayout_ == layout) return mesh_;
  Rect r = rectTransform()->EnsurePlaced();
  if (verticesDirty_ || !(r == builtRect_)) Rebuild();
  checkedTree_ = tree;
  checkedLayout_ = layout;
  return mesh_;
}

void Graphic::Rebuild() {
  static std::uint64_t builds = 0;
  meshVersion_ = ++builds;
  builtRect_ = rectTransform()->rect();
  verticesDirty_ = false;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  // Effects see the finished mesh, in component order; an empty mesh has nothing to edit.
  if (mesh_.currentVertCount() == 0) return;
  for (BaseMeshEffect* e : gameObject()->GetComponents<BaseMeshEffect>())
    if (e->isActiveAndEnabled()) e->ModifyMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  Color32 c = color_;
  UIVertex q[4] = {{Vector3(r.xMin(), r.yMin(), 0), c, {0, 0}},
                   {Vector3(r.xMin(), r.yMax(), 0), c, {0, 1}},
                   {Vector3(r.xMax(), r.yMax(), 0), c, {1, 1}},
                   {Vector3(r.xMax(), r.yMin(), 0), c, {1, 0}}};
  vh.AddUIVertexQuad(q);
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!CanvasGroup::BlocksRaycastsAt(gameObject())) return false;
  for (const GameObject* g = gameObject(); g; g = g->parentObject())
    for (auto& c : g->components())
      if (auto* f = detail::As<ICanvasRaycastFilter>(c.get())) {
        auto* b = detail::As<Behaviour>(c.get());
        if (b && !b->isActiveAndEnabled()) continue;
        if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
      }
  return true;
}

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

namespace {
// Never destroyed: masks may outlive the program's statics at exit.
std::vector<RectMask2D*>& Masks() {
  static auto* masks = new std::vector<RectMask2D*>();
  return *masks;
}
}  // namespace

RectMask2D::RectMask2D() { Masks().push_back(this); }
RectMask2D::~RectMask2D() {
  auto& masks = Masks();
  masks.erase(std::remove(masks.begin(), masks.end(), this), masks.end());
}
const std::vector<RectMask2D*>& RectMask2D::All() { return Masks(); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) {
  return RectTransformUtility::RectangleContainsScreenPoint(*rect_.Get(gameObject()), screenPoint, eventCamera);
}

}  // namespace rt::ui
