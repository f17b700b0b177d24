#pragma once
// Reading and writing a property or field by name (through the class's member list, see Members.h), and
// iterating any range.
#include <optional>
#include <string_view>
#include <utility>

#include "framework/util/Members.h"
#include "runtime/Log.h"

namespace Pallomir {

class ObjectExt {
 public:
  // The property named propName; none for no object, for a name the type lacks, or another type (logged).
  template <class T, class Src>
  static std::optional<T> GetPropValue(Src* src, std::string_view propName) {
    if (!src) return std::nullopt;
    if (T* p = FindMember<T>(*src, propName, IsProperty)) return *p;
    Report("ObjectExt.GetPropValue", *src, propName, MemberKind::Property);
    return std::nullopt;
  }
  template <class T, class Src>
  static bool SetPropValue(Src* src, std::string_view propName, T val) {
    if (!src) return false;
    if (T* p = FindMember<T>(*src, propName, IsProperty)) {
      *p = std::move(val);
      return true;
    }
    Report("ObjectExt.SetPropValue", *src, propName, MemberKind::Property);
    return false;
  }
  // An instance field, public or not.
  template <class T, class Src>
  static bool SetFieldValue(Src* src, std::string_view propName, T val) {
    if (!src) return false;
    if (T* p = FindMember<T>(*src, propName, IsField)) {
      *p = std::move(val);
      return true;
    }
    Report("ObjectExt.SetFieldValue", *src, propName, MemberKind::Field);
    return false;
  }
  template <class Src>
  static bool HasProperty(Src* src, std::string_view propName) {
    if constexpr (HasMembers<Src>) {
      if (!src) return false;
      detail::NameFinder finder{propName, MemberKind::Property};
      src->Members(finder);
      return finder.found;
    } else {
      return false;
    }
  }

 private:
  static bool IsProperty(MemberKind k) { return k == MemberKind::Property; }
  static bool IsField(MemberKind k) { return k != MemberKind::Property; }
  template <class Src>
  static void Report(const char* operation, Src& src, std::string_view name, MemberKind kind) {
    bool named = false;
    if constexpr (HasMembers<Src>) {
      detail::NameFinder a{name, kind}, b{name, MemberKind::PublicField};
      src.Members(a);
      if (kind == MemberKind::Field) src.Members(b);
      named = a.found || b.found;
    }
    rt::Log::Error(std::string(operation) + (named ? " : wrong type for " : " : no member named ") + std::string(name));
  }
};

class AotSafe {
 public:
  // Calls the action for every element of the range; none does nothing.
  template <class T, class Range, class Action>
  static void ForEach(const Range* enumerable, Action&& action) {
    if (!enumerable) return;
    for (const auto& element : *enumerable) action(static_cast<T>(element));
  }
};

}  // namespace Pallomir
