#pragma once
// Everything attached to a game object. Components are created by GameObject::AddComponent.
#include <string>
#include <vector>

#include "runtime/Messages.h"
#include "runtime/Object.h"
#include "runtime/TypeRegistry.h"

namespace rt {

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
 public:
  static TypeInfo& StaticType();
  virtual const TypeInfo& GetTypeInfo() const { return StaticType(); }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  void SendMessage(std::string_view message, const Any& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void BroadcastMessage(std::string_view message, const Any& arg = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // The type's full dotted name, e.g. "Pallomir.Wallet".
  const std::string& GetTypeName() const { return GetTypeInfo().fullName; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend struct detail::World;
  GameObject* gameObject_ = nullptr;
  Behaviour* behaviour_ = nullptr;  // this, when it is one: the world's walks ask it without a cast
};

}  // namespace rt
