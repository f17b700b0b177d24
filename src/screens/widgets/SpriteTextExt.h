#pragma once
// Writes a value's text form to a toolkit text mesh and commits it at once.
#include <charconv>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/tk/TextMesh.h"

struct SpriteTextExt {
  // The text form of a value as the screens show it: text as it is, "True"/"False", integers in
  // decimal, floating-point numbers in their shortest exact form ("0.5", "3"), anything else by its
  // stream output.
  template <class T>
  static std::string ToText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_integral_v<V>) {
      return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, value);
      return std::string(buf, r.ptr);
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }

  template <class T>
  static rt::tk::TextMesh* From(rt::tk::TextMesh* mesh, const T& val) {
    if (!mesh) return nullptr;
    mesh->SetText(ToText(val));
    mesh->Commit();
    return mesh;
  }
};
