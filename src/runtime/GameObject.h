#pragma once
// A named object in an engine scene: active flag, layer, tag, a Transform and an ordered list of
// components. Created with GameObject::Create, destroyed with rt::Destroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Scene.h"
#include "runtime/Transform.h"

namespace rt {

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene, or under the parent.
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
  template <class... C>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
    GameObject* go = Create(std::move(name), parent);
    (go->AddComponent<C>(), ...);
    return go;
  }
  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  int layer = 0;
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  Transform* transform() const { return transform_; }
  Scene scene() const;

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component by its registered full (or unambiguous short) type name; null and an error when
  // the name is not registered or the type cannot be created.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parentObject())
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  // Self first, then descendants in hierarchy order; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The same into a list the caller keeps (cleared first), so that a frequent walk allocates nothing
  // once the list has grown.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  void SendMessage(std::string_view message, const Any& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // To this object and every active descendant.
  void BroadcastMessage(std::string_view message, const Any& arg = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // To this object and each of its ancestors.
  void SendMessageUpwards(std::string_view message, const Any& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // The first active object with the exact name in any loaded scene, or by "/" path from a root.
  static GameObject* Find(std::string_view nameOrPath);
  // Every active object whose name contains the text.
  static std::vector<GameObject*> FindObjectsContaining(std::string_view text);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Self first, then active descendants in hierarchy order, with the exact name.
  GameObject* FindInChildren(std::string_view name);

  GameObject* parentObject() const;
  // "Root/Child/Grandchild".
  std::string Path() const;

 private:
  friend struct detail::World;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->children()) child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool dormant_ = false;  // built inside a prefab or scene builder, not yet woken
  bool destroyQueued_ = false;
  int sceneHandle_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return gameObject_->GetComponentInChildren<T>(includeInactive); }

// Destroys at the end of the frame (after `delay` seconds of scaled time when given): OnDisable and
// OnDestroy, children first. Destroying a Transform is refused; destroy its object instead.
void Destroy(Object* obj, float delay = 0.f);
// Destroys at once; handles read null immediately; memory is released at the end of the frame.
void DestroyImmediate(Object* obj);
// Keeps a root object (and its hierarchy) across LoadScene.
void DontDestroyOnLoad(Object* obj);

// First component of type T on an active object of a loaded scene, in hierarchy order.
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

}  // namespace rt

#include "runtime/detail/World.h"

namespace rt {
template <class T>
T* FindObjectOfType() {
  for (GameObject* root : detail::World::AllRoots())
    if (T* t = root->GetComponentInChildren<T>(false)) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (GameObject* root : detail::World::AllRoots()) {
    auto part = root->GetComponentsInChildren<T>(false);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}
}  // namespace rt
