#pragma once
// The argument of a named message: a std::any with a few helpers.
#include <any>
#include <string>

namespace rt {

using Any = std::any;

template <class T>
const T* AnyAs(const Any& a) {
  return std::any_cast<T>(&a);
}

template <class T>
T AnyOr(const Any& a, T fallback) {
  if (const T* v = std::any_cast<T>(&a)) return *v;
  return fallback;
}

}  // namespace rt
