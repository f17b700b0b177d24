#pragma once
// The registry name and level code of a kind: its class's short type name, unless the registry made it
// stand in for another kind. Read lazily, because a component's type is only known once it is built.
#include <string>
#include <string_view>

#include "runtime/Component.h"

class KindIdentity {
 public:
  // The level data's code of a class name, -1 for a name it does not know.
  using CodeOf = int (*)(std::string_view);
  explicit KindIdentity(CodeOf codeOf) : codeOf_(codeOf) {}

  std::string_view Name(const rt::Component& kind) const {
    Resolve(kind);
    return name_;
  }
  int Code(const rt::Component& kind) const {
    Resolve(kind);
    return code_;
  }
  void RegisterAs(std::string_view name) {
    name_ = std::string(name);
    code_ = codeOf_(name_);
  }

 private:
  static constexpr int kUnresolved = -2;
  void Resolve(const rt::Component& kind) const {
    if (code_ != kUnresolved) return;
    if (name_.empty()) name_ = kind.GetTypeInfo().shortName;
    code_ = codeOf_(name_);
  }
  CodeOf codeOf_;
  mutable std::string name_;
  mutable int code_ = kUnresolved;
};
