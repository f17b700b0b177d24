#pragma once
// QXH.Extensions: the object's component of class T, added to it when it has none. The game does not
// call it; authoring code that puts a sticky on an object may.
#include "runtime/GameObject.h"

namespace QXH::Extensions {

template <class T>
T* EnsureComponent(rt::GameObject* go) {
  if (!go) return nullptr;
  if (T* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

}  // namespace QXH::Extensions
