#pragma once
// Members by name. A class opens its members to lookup by name (and to the preference serializer) by
// listing them in a member template:
//   template <class V> void Members(V& v) { v("count", count, MemberKind::PublicField); v("Name", name_, MemberKind::Property); }
// Fields hold the object's state; properties are what it shows by name.
#include <string_view>
#include <type_traits>

namespace Pallomir {

enum class MemberKind { PublicField, Field, Property };

namespace detail {
struct AnyMemberVisitor {
  template <class M>
  void operator()(const char*, M&, MemberKind) {}
};
}  // namespace detail

template <class T>
concept HasMembers = requires(T& t, detail::AnyMemberVisitor& v) { t.Members(v); };

namespace detail {
// The member of exactly type M named `name` among the kinds accepted; null when there is none.
template <class M, class Accept>
struct MemberFinder {
  std::string_view name;
  Accept accept;
  M* found = nullptr;
  template <class X>
  void operator()(const char* n, X& member, MemberKind kind) {
    if constexpr (std::is_same_v<X, M>)
      if (!found && accept(kind) && name == n) found = &member;
  }
};
struct NameFinder {
  std::string_view name;
  MemberKind kind;
  bool found = false;
  template <class X>
  void operator()(const char* n, X&, MemberKind k) {
    if (k == kind && name == n) found = true;
  }
};
}  // namespace detail

template <class M, class T, class Accept>
M* FindMember(T& target, std::string_view name, Accept accept) {
  if constexpr (HasMembers<T>) {
    detail::MemberFinder<M, Accept> finder{name, accept};
    target.Members(finder);
    return finder.found;
  } else {
    return nullptr;
  }
}

}  // namespace Pallomir
