/*
 * Keeps the sorting-layer table, the registry of live renderers and the material slots each
 * renderer draws with, and measures the joint bounds of object trees. The table pairs a
 * replaceable drawing order with an id list that only grows until a runtime reset, so an id stored
 * in a renderer survives a reorder. Constructors append to the registry, destructors blank their
 * entry, and All() squeezes the blanks out. Slot 0 points at a shared material until material()
 * swaps in a private copy.
 */
#include "runtime/draw/Renderer.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Material.h"
#include "runtime/Reset.h"

namespace rt {

// ---- Sorting layers ----------------------------------------------------------------------------

namespace {
struct LayerTable {
  std::vector<std::string> names{"Background", "Default", "Particle", "Foreground", "UI"};
  // "Default" comes first here, unlike in the drawing order, because id 0 is both a new renderer's
  // layer and the fallback of NameToID. "Background" thus has id 1 but drawing position 0.
  std::vector<std::string> byId{"Default", "Background", "Particle", "Foreground", "UI"};  // id → name, ids never reused
};
LayerTable& Layers() {
  static LayerTable t;
  return t;
}
const bool kSortingLayerReset = RegisterReset(Layer::Runtime, "SortingLayer", [] { Layers() = LayerTable{}; });
int IdOf(std::string_view name) {
  auto& t = Layers();
  for (size_t i = 0; i < t.byId.size(); ++i)
    if (t.byId[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
  auto& t = Layers();
  t.names = names;
  // A missing "Default" goes to the front and so draws first: {"A", "B"} becomes {"Default", "A",
  // "B"}.
  if (std::find(t.names.begin(), t.names.end(), "Default") == t.names.end()) t.names.insert(t.names.begin(), "Default");
  // Known names keep their ids and new ones are appended, so on the starting table "A" gets 5 and
  // "B" gets 6. Dropped names stay in byId and regain the same id if they return.
  for (auto& n : t.names)
    if (IdOf(n) < 0) t.byId.push_back(n);
}

const std::vector<std::string>& SortingLayer::layers() { return Layers().names; }

int SortingLayer::NameToID(std::string_view name) {
  int id = IdOf(name);
  auto& names = Layers().names;
  // A dropped layer still has an id, so the name must also be in the current drawing order.
  if (id < 0 || std::find(names.begin(), names.end(), name) == names.end()) {
    Log::Error("Sorting layer \"" + std::string(name) + "\" does not exist; using \"Default\"");
    return 0;
  }
  return id;
}

std::string SortingLayer::IDToName(int id) {
  auto& t = Layers();
  return id >= 0 && id < static_cast<int>(t.byId.size()) ? t.byId[static_cast<size_t>(id)] : std::string("Default");
}

int SortingLayer::GetLayerValueFromID(int id) { return GetLayerValueFromName(IDToName(id)); }

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  auto& n = Layers().names;
  auto it = std::find(n.begin(), n.end(), name);
  // Ids of dropped layers arrive here under their old name and draw at the position of "Default",
  // which SetLayers keeps in the list.
  if (it == n.end()) it = std::find(n.begin(), n.end(), "Default");
  return static_cast<int>(it - n.begin());
}

// ---- Renderer ------------------------------------------------------------------------------------

namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> all;
  return all;
}
bool g_registryHoles = false;
}  // namespace

// Every renderer starts with the shared default material, as engines give sprites and lines one.
Renderer::Renderer() : materials_{Material::defaultMaterial()} {
  detail::EnsureGraphicsHooks();
  Registry().push_back(this);  // compacted only in All(), so a walk by index survives additions
}

Renderer::~Renderer() {
  auto& r = Registry();
  auto it = std::find(r.begin(), r.end(), this);
  // The entry is blanked, not erased, so the other indices hold still if a renderer dies during a
  // walk; such a walk has to skip nulls.
  if (it != r.end()) {
    *it = nullptr;
    g_registryHoles = true;
  }
}

const std::vector<Renderer*>& Renderer::All() {
  auto& r = Registry();
  if (g_registryHoles) {
    // Compacting shifts later entries down, so calling All() again in the middle of an index walk
    // can make it skip renderers.
    std::erase(r, nullptr);
    g_registryHoles = false;
  }
  return r;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerId_); }

void Renderer::SetSortingLayerName(std::string_view name) { sortingLayerId_ = SortingLayer::NameToID(name); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.push_back(std::move(m));
  else materials_[0] = std::move(m);
  // Clearing the flag makes the next material() call copy again instead of handing out the shared
  // material for editing.
  ownsMaterial_ = false;
}

// Only slot 0 is ever made private; further slots stay shared. A null or absent material is
// replaced by a copy of the default one.
Material* Renderer::material() {
  if (!ownsMaterial_) {
    auto shared = sharedMaterial();
    auto own = std::make_shared<Material>(shared ? *shared : *Material::defaultMaterial());
    own->name = (shared ? shared->name : std::string("Default")) + " (Instance)";
    if (materials_.empty()) materials_.push_back(own);
    else materials_[0] = own;
    ownsMaterial_ = true;
  }
  return materials_[0].get();
}

const Material& Renderer::DrawMaterial(int index) const {
  if (materials_.empty()) return *Material::defaultMaterial();
  // With two materials, index 5 reads slot 1 and index -1 reads slot 0.
  size_t i = std::min(static_cast<size_t>(std::max(0, index)), materials_.size() - 1);
  return materials_[i] ? *materials_[i] : *Material::defaultMaterial();
}

Vector3 Renderer::transform_position() const { return transform() ? transform()->position() : Vector3(); }

void Renderer::Submit(DrawContext&) {}

Rect Renderer::ScreenRect(const Camera& camera) const {
  Bounds b = bounds();
  Vector3 mn = camera.WorldToScreenPoint(b.min()), mx = camera.WorldToScreenPoint(b.max());
  return Rect::MinMaxRect(std::min(mn.x, mx.x), std::min(mn.y, mx.y), std::max(mn.x, mx.x), std::max(mn.y, mx.y));
}

// ---- Bounds of an object and its active children --------------------------------------------------

namespace {
void Collect(const GameObject* go, Bounds& out, bool& any) {
  for (auto* r : go->GetComponents<Renderer>()) {
    Bounds b = r->bounds();
    // The first box replaces the initial one, which would otherwise pull the union towards the
    // origin.
    if (!any) {
      out = b;
      any = true;
    } else {
      out.Encapsulate(b);
    }
  }
  for (Transform* child : go->transform()->children()) {
    const GameObject* c = child->gameObject();
    // Checking activeSelf is enough because the walk descends from the root and stops at inactive
    // children; the root's own state is not checked.
    if (c->activeSelf()) Collect(c, out, any);
  }
}
}  // namespace

bool RendererBounds(const GameObject* go, Bounds& out) {
  out = Bounds();
  if (!go) return false;
  bool any = false;
  Collect(go, out, any);
  return any;
}

Bounds RendererBounds(const GameObject* go) {
  if (!go) return {};
  // The object's position always counts: at x = 0 with a renderer spanning 2 to 3, the result
  // spans 0 to 3.
  Bounds result(go->transform()->position(), Vector3::zero());
  Bounds b;
  if (RendererBounds(go, b)) result.Encapsulate(b);
  return result;
}

}  // namespace rt
