#pragma once
// Component type checks for the UI's per-frame paths (layout, hit tests, event dispatch), which ask
// thousands of them a frame. dynamic_cast walks the class tree comparing type names, a string
// compare per step (the names are not merged), so here:
//  - Find<T> finds a final component type that declares its own type record by comparing that
//    record's address, with no cast at all;
//  - As<T> remembers, per dynamic type, where (and whether) an object holds a T, and casts only the
//    first time it meets a type. The answer is a fact about the type, the same for every object of it.
// Both answer exactly what GameObject::GetComponent and dynamic_cast answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "runtime/GameObject.h"

namespace rt::ui::detail {

// A final type with its own RT_COMPONENT: an object is a T exactly when its type record is T's.
template <class T>
concept ExactType = std::is_final_v<T> && std::is_base_of_v<Component, T> &&
                    requires { requires std::is_same_v<decltype(&T::GetTypeInfo), const TypeInfo& (T::*)() const>; };

struct CastMemo {
  const std::type_info* from = nullptr;  // the object's dynamic type
  const std::type_info* to = nullptr;    // the type asked for
  std::ptrdiff_t offset = 0;             // from the Component part to the T part
  bool isA = false;
};
// Direct-mapped: a UI meets a few dozen component types, each asked as a handful of types. A slot
// holding another pair is simply overwritten.
inline std::array<CastMemo, 512> castMemo{};
inline CastMemo& CastMemoSlot(const std::type_info& from, const std::type_info& to) {
  auto a = reinterpret_cast<std::uintptr_t>(&from), b = reinterpret_cast<std::uintptr_t>(&to);
  std::uint64_t h = (static_cast<std::uint64_t>(a) ^ static_cast<std::uint64_t>(b) * 31u) * 0x9E3779B97F4A7C15ull;
  return castMemo[h >> 55];  // the top 9 bits: 512 slots
}

// dynamic_cast<T*>(c), remembered per dynamic type.
template <class T>
T* As(Component* c) {
  if (!c) return nullptr;
  if constexpr (ExactType<T>) {
    return &c->GetTypeInfo() == &T::StaticType() ? static_cast<T*>(c) : nullptr;
  } else {
    const std::type_info& from = typeid(*c);
    CastMemo& m = CastMemoSlot(from, typeid(T));
    if (m.from != &from || m.to != &typeid(T)) {
      T* t = dynamic_cast<T*>(c);
      m = {&from, &typeid(T), t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
      return t;
    }
    return m.isA ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + m.offset) : nullptr;
  }
}

// go->GetComponent<T>(): the first live component that is a T.
template <class T>
T* Find(const GameObject* go) {
  for (auto& c : go->components())
    if (T* t = As<T>(c.get()); t && !c->IsDestroyed()) return t;
  return nullptr;
}

}  // namespace rt::ui::detail
