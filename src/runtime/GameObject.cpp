/*
 * Implements the object tree: components forward to their GameObject, GameObjects own their
 * components and child objects, and Transforms hold the parent links and cached matrices. Changes
 * of active state or parent test liveness before and after, and let detail::World activate or
 * deactivate the tree only if the answer differs. The static searches go through the roots that
 * World lists and return active objects only. Destroy queues an object with a due time, while
 * DestroyImmediate acts at once.
 */
#include "runtime/GameObject.h"

#include <algorithm>
#include <limits>

#include "runtime/Log.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::W;

// ---- Component -------------------------------------------------------------------------------

TypeInfo& Component::StaticType() {
  static TypeInfo& info = TypeRegistry::Register<Component>("Engine.Component", nullptr);
  return info;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

const std::string& Component::tag() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->tag() : empty;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SendMessage(std::string_view message, const Any& arg, SendMessageOptions options) const {
  if (gameObject_) gameObject_->SendMessage(message, arg, options);
}

void Component::BroadcastMessage(std::string_view message, const Any& arg, SendMessageOptions options) const {
  if (gameObject_) gameObject_->BroadcastMessage(message, arg, options);
}

// ---- GameObject ------------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto* go = new GameObject();
  go->name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  // The transform is linked directly, without Attach, so this function makes no OnAttached call
  // for it. components_ owns it; transform_ is only a plain pointer to it.
  t->gameObject_ = go;
  go->components_.push_back(std::move(t));
  auto& w = W();
  if (w.suspendDepth > 0) {
    go->dormant_ = true;
    w.builtWhileSuspended.emplace_back(go);
  }
  if (parent && parent->IsDestroyed()) parent = nullptr;
  detail::World::AttachToParentOrScene(*go, parent, parent ? 0 : detail::World::ActiveSceneOrDefault().handle);
  return go;
}

// Deleting a child's object runs this destructor again, so the whole subtree goes before this
// object's own components. The components must come last: transform_ is one of them, and its child
// list is walked here.
GameObject::~GameObject() {
  // Children are owned by their parent; components by their object.
  for (Transform* child : transform_->children_) delete child->gameObject();
  transform_->children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (value == activeSelf_ || IsDestroyed()) return;
  detail::TreeChanged();
  // Liveness, not the flag, decides whether the tree is activated or deactivated, so a change that
  // leaves IsLive the same only stores the flag.
  bool wasLive = detail::IsLive(*this);
  activeSelf_ = value;
  bool nowLive = detail::IsLive(*this);
  if (!wasLive && nowLive)
    detail::World::ActivateTree(*this);
  else if (wasLive && !nowLive)
    detail::World::DeactivateTree(*this);
}

Scene GameObject::scene() const {
  // Only the root's handle counts; a child's own sceneHandle_ is not consulted.
  const GameObject* root = transform_->root()->gameObject();
  return Scene(root->sceneHandle_);
}

GameObject* GameObject::parentObject() const {
  return transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (Transform* p = transform_->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component stored before OnAttached, so code reached from there can
  // already find it through the object.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  detail::TreeChanged();
  detail::World::OnAttached(*this, *raw);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::Find(typeName);
  if (!info) {
    Log::Error("AddComponent : the type '" + std::string(typeName) + "' is not registered");
    return nullptr;
  }
  if (!info->factory) {
    Log::Error("AddComponent : the type '" + std::string(typeName) + "' cannot be created");
    return nullptr;
  }
  auto c = info->factory();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void GameObject::SendMessage(std::string_view message, const Any& arg, SendMessageOptions options) {
  bool handled = false;
  detail::World::Deliver(*this, message, arg, handled);
  detail::World::ReportNoReceiver(message, options, handled);
}

namespace {
void BroadcastInto(GameObject& go, std::string_view message, const Any& arg, bool& handled) {
  // A handler may destroy, move or switch off objects. The children are therefore copied into Refs
  // after this object's own delivery, and each is tested again just before its turn. A child added
  // while its siblings are handled is not visited.
  if (go.IsDestroyed()) return;
  detail::World::Deliver(go, message, arg, handled);
  std::vector<Ref<GameObject>> children;
  for (Transform* t : go.transform()->children()) children.emplace_back(t->gameObject());
  for (auto& c : children)
    if (c && c->activeInHierarchy()) BroadcastInto(*c, message, arg, handled);
}
}  // namespace

void GameObject::BroadcastMessage(std::string_view message, const Any& arg, SendMessageOptions options) {
  bool handled = false;
  BroadcastInto(*this, message, arg, handled);
  detail::World::ReportNoReceiver(message, options, handled);
}

void GameObject::SendMessageUpwards(std::string_view message, const Any& arg, SendMessageOptions options) {
  bool handled = false;
  Ref<GameObject> g = this;
  while (g) {
    // The parent is looked up before the delivery, as a handler may destroy or move g. The climb
    // then follows the old ancestor, and ends if that Ref has become null.
    Ref<GameObject> parent = g->parentObject();
    detail::World::Deliver(*g, message, arg, handled);
    g = parent;
  }
  detail::World::ReportNoReceiver(message, options, handled);
}

namespace {
template <class F>
bool VisitActive(GameObject* go, F&& f) {
  // Goes depth first, parents before children. An inactive object cuts off its whole branch, and a
  // true result from f ends the entire walk. Ancestors of the starting object aren't looked at.
  if (go->IsDestroyed() || !go->activeSelf()) return false;
  if (f(go)) return true;
  for (Transform* c : go->transform()->children())
    if (VisitActive(c->gameObject(), f)) return true;
  return false;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    // "/Menu/Play" and "Menu/Play" both give the root name "Menu" and the rest "Play"; "/Menu"
    // leaves no rest and means the root itself.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* root : detail::World::AllRoots()) {
      if (root->name() != rootName) continue;
      GameObject* target = root;
      if (!rest.empty()) {
        Transform* t = root->transform()->Find(rest);
        target = t ? t->gameObject() : nullptr;
      }
      // Transform::Find ignores active flags, so the target is tested here. On failure the search
      // goes on, since several roots may share a name.
      if (target && target->activeInHierarchy()) return target;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  for (GameObject* root : detail::World::AllRoots())
    if (VisitActive(root, [&](GameObject* g) {
          if (g->name() == nameOrPath) found = g;
          return found != nullptr;
        }))
      break;
  return found;
}

std::vector<GameObject*> GameObject::FindObjectsContaining(std::string_view text) {
  std::vector<GameObject*> out;
  for (GameObject* root : detail::World::AllRoots())
    VisitActive(root, [&](GameObject* g) {
      if (g->name().find(text) != std::string::npos) out.push_back(g);
      return false;
    });
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  for (GameObject* root : detail::World::AllRoots())
    if (VisitActive(root, [&](GameObject* g) {
          if (g->CompareTag(tag)) found = g;
          return found != nullptr;
        }))
      break;
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* root : detail::World::AllRoots())
    VisitActive(root, [&](GameObject* g) {
      if (g->CompareTag(tag)) out.push_back(g);
      return false;
    });
  return out;
}

GameObject* GameObject::FindInChildren(std::string_view name) {
  GameObject* found = nullptr;
  VisitActive(this, [&](GameObject* g) {
    if (g->name() == name) found = g;
    return found != nullptr;
  });
  return found;
}

// ---- Transform ---------------------------------------------------------------------------------

void Transform::Invalidate() {
  // A child's cached matrix has this one multiplied in, so the flag must be cleared down the whole
  // subtree.
  worldValid_ = false;
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q.normalized();
  Invalidate();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Invalidate();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (!worldValid_) {
    // Built on demand: the same call brings the parent's matrix up to date first, and the result
    // is kept until Invalidate.
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldValid_ = true;
  }
  return world_;
}

Vector3 Transform::position() const {
  // The local position is a point in the parent's space, so only the parent's matrix is needed.
  // With a parent at x 10, unrotated and scaled by 2, a local x of 1 gives 10 + 2 * 1 = 12.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  // Solves rotation() for the local part: world = parent * local, so local = inverse(parent) *
  // world.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  // The plain product of the scales up the chain, per axis and with rotations left out: 3 under a
  // parent of 2 gives 6.
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (newParent == parent_ || go->IsDestroyed()) return;
  // A parent inside this object's own subtree would close a loop, and the walks that follow
  // parent_ to null would never end.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("Transform.SetParent : cannot make '" + go->name() + "' a child of its own descendant");
    return;
  }
  if (newParent && newParent->IsDestroyed()) newParent = nullptr;
  // These values, the liveness and the scene must be read before detaching: the world values
  // depend on the old parent, and scene() finds its handle through the old root.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasLive = detail::IsLive(*go);
  int sceneHandle = go->scene().handle();
  detail::World::DetachFromParentOrScene(*go);
  detail::World::AttachToParentOrScene(*go, newParent, sceneHandle);
  if (worldPositionStays) {
    // Turns the saved world values into local ones under the new parent: a world scale of 6 under
    // a parent scale of 2 becomes 3. A zero parent scale can't be divided out, so that axis keeps
    // the world scale.
    localRotation_ = newParent ? Quaternion::Inverse(newParent->rotation()) * wr : wr;
    localPosition_ = newParent ? newParent->InverseTransformPoint(wp) : wp;
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  // Needed even when the local values were left alone, since the parent's matrix is now a
  // different one.
  Invalidate();
  bool nowLive = detail::IsLive(*go);
  if (!wasLive && nowLive)
    detail::World::ActivateTree(*go);
  else if (wasLive && !nowLive)
    detail::World::DeactivateTree(*go);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform.GetChild : index " + std::to_string(index) + " out of bounds");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

std::vector<Transform*>& Transform::SiblingList() const {
  static std::vector<Transform*> none;
  return parent_ ? parent_->children_ : none;
}

int Transform::GetSiblingIndex() const {
  // Siblings of a child are Transforms in the parent's list; those of a root are GameObjects in
  // the scene's root list.
  if (parent_) {
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  auto* scene = detail::World::FindScene(gameObject()->scene().handle());
  if (!scene) return 0;
  auto& r = scene->roots;
  return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
}

void Transform::SetSiblingIndex(int index) {
  detail::TreeChanged();
  // The clamp follows the erase, so the size is then the last valid place: in A, B, C, moving A to
  // index 5 clamps to 2 and gives B, C, A. SetAsLastSibling relies on this when it passes the
  // largest int.
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    int i = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + i, item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else if (auto* scene = detail::World::FindScene(gameObject()->scene().handle())) {
    move(scene->roots, gameObject());
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(std::numeric_limits<int>::max());
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first living child with the name and never backs up: if two children are named A,
    // "A/B" looks for B only under the first. Inactive children match too.
    for (Transform* c : cur->children_)
      if (!c->IsDestroyed() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// ---- Destroy -----------------------------------------------------------------------------------

void Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    bool already = false;
    detail::World::MarkDestroyQueued(*go, already);
    if (already && delay <= 0.f) return;
  }
  auto& w = W();
  // A negative delay counts as zero; at time 12 a delay of 3 is due at 15. The entry holds a Ref,
  // as the object may be destroyed sooner by other means.
  w.destroyQueue.push_back({Ref<Object>(obj), w.time + std::max(0.f, delay)});
}

void DestroyImmediate(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
    return;
  }
  detail::DestroyNow(*obj);
}

void DontDestroyOnLoad(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->transform()->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  auto& w = W();
  // The scene for surviving objects is made on first need, and its handle of -1 is the one passed
  // to MoveToScene below.
  if (!w.surviving) {
    w.surviving = std::make_unique<detail::SceneData>();
    w.surviving->handle = -1;
    w.surviving->name = "DontDestroyOnLoad";
  }
  detail::World::MoveToScene(*go, -1);
}

}  // namespace rt
