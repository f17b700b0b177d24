#pragma once
// Developer helpers: the next occurrence of a clock time, and reading or writing a member by name.
#include <string_view>

#include "framework/util/Members.h"
#include "runtime/data/DateTime.h"

namespace VQExtention {

class VQTool {
 public:
  // Today at hour:min:sec when that is still ahead, otherwise tomorrow at the same time (local).
  static rt::data::DateTime GetNextTime(int hour, int min, int sec);

  // A public field of exactly type T first, then a public property; false (and T's default) when none.
  template <class T, class Target>
  static bool GetMemberValue(Target& target, std::string_view propName, T& val) {
    if (T* m = Find<T>(target, propName)) {
      val = *m;
      return true;
    }
    val = T{};
    return false;
  }
  template <class T, class Target>
  static bool SetMemberValue(Target& target, std::string_view propName, const T& val) {
    if (T* m = Find<T>(target, propName)) {
      *m = val;
      return true;
    }
    return false;
  }

 private:
  template <class T, class Target>
  static T* Find(Target& target, std::string_view name) {
    using Pallomir::MemberKind;
    if (T* f = Pallomir::FindMember<T>(target, name, [](MemberKind k) { return k == MemberKind::PublicField; })) return f;
    return Pallomir::FindMember<T>(target, name, [](MemberKind k) { return k == MemberKind::Property; });
  }
};

}  // namespace VQExtention
