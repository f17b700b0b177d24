#pragma once
// Whole objects as Base64 text in the preference store. A class takes part by listing its members
// (Members.h) and marking itself `static constexpr bool serializable = true;`; with
// handleNonSerializable set, unmarked classes are written member-wise through the fallback selector.
// Only the type the caller names is ever read back, and a text that does not fit it gives none.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "framework/util/Members.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/data/Encoding.h"

namespace Pallomir::Serialization {

struct Value;
using Info = std::vector<std::pair<std::string, Value>>;  // member name to value, in member order
struct Value {
  std::variant<std::monostate, int64_t, double, bool, std::string, std::shared_ptr<Info>> v;
};

template <class T>
concept MarkedSerializable = requires { requires T::serializable; };
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// The byte form of a value tree, and its strict reader (bounded, depth-limited).
std::string EncodeValue(const Value& value, std::string_view typeName);
rt::data::Result<Value> DecodeValue(std::string_view bytes, std::string_view typeName);

}  // namespace Pallomir::Serialization

namespace CloningExtension {

// The fallback that writes classes not marked serialisable member by member.
class NonSerialiazableTypeSurrogateSelector {
 public:
  template <class T>
  static constexpr bool IsKnownType() {
    return std::is_same_v<T, std::string> || std::is_arithmetic_v<T> || Pallomir::Serialization::MarkedSerializable<T>;
  }
  template <class T>
  static constexpr bool IsNullableType() {
    return Pallomir::Serialization::IsOptional<T>::value;
  }
  template <class T>
  using FirstArgumentOfGenericType = typename T::value_type;

  // This selector for a class it can write member-wise; none for a known type.
  template <class T>
  NonSerialiazableTypeSurrogateSelector* GetSurrogate() {
    if constexpr (!IsKnownType<T>() && Pallomir::HasMembers<T>) return this;
    return nullptr;
  }

  // Adds every field of obj (public or not; its properties are not state) under the field's name, in
  // member order. `ok` (when given) turns false for a field whose value cannot be written.
  template <class T>
  void GetObjectData(const T& obj, Pallomir::Serialization::Info& info, bool* ok = nullptr) const;
  // Sets every field of obj from the value stored under its name, read as the field's type (a nullable
  // field as the type it wraps); returns obj. `ok` (when given) turns false for a field whose name is
  // missing or whose value does not fit; such a field keeps its value.
  template <class T>
  T& SetObjectData(T& obj, const Pallomir::Serialization::Info& info, bool* ok = nullptr) const;

  void ChainSelector(std::shared_ptr<NonSerialiazableTypeSurrogateSelector> selector) { next_ = std::move(selector); }
  const std::shared_ptr<NonSerialiazableTypeSurrogateSelector>& GetNextSelector() const { return next_; }

 private:
  std::shared_ptr<NonSerialiazableTypeSurrogateSelector> next_;
};

}  // namespace CloningExtension

namespace Pallomir {

class PreferenceSerializer {
 public:
  // Writes the object's text under the key; the store is not flushed here.
  template <class T>
  static void Save(std::string_view prefKey, const T& serializableObject) {
    rt::Prefs::SetString(prefKey, Encode(serializableObject));
  }
  // "" (and an error line) when the object cannot be written.
  template <class T>
  static std::string Encode(const T& serializableObject) {
    Serialization::Value value;
    if (!Write(serializableObject, value)) {
      rt::Log::Error(std::string("PreferenceSerializer.Encode : not serializable : ") + typeid(T).name());
      return {};
    }
    return rt::data::Base64Encode(Serialization::EncodeValue(value, typeid(T).name()));
  }
  // The object, or why the text is not one (logged too).
  template <class T>
  static rt::data::Result<T> Decode(std::string_view serialized) {
    using Out = rt::data::Result<T>;
    auto refuse = [](const std::string& why) {
      rt::Log::Error(std::string("PreferenceSerializer.Decode : the text is not a ") + typeid(T).name() + " (" + why + ")");
      return Out::Fail(why);
    };
    auto bytes = rt::data::Base64Decode(serialized);
    if (!bytes) return refuse(bytes.error());
    auto value = Serialization::DecodeValue(*bytes, typeid(T).name());
    if (!value) return refuse(value.error());
    T out{};
    if (!Read(*value, out)) return refuse("its members do not fit the type");
    return Out::Ok(std::move(out));
  }
  // None, reading nothing, when the key does not exist; none (and logged) when its text is not a T.
  template <class T>
  static std::optional<T> Load(std::string_view prefKey) {
    if (!rt::Prefs::HasKey(prefKey)) return std::nullopt;
    auto decoded = Decode<T>(rt::Prefs::GetString(prefKey));
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
  }

  // True: unmarked classes are written member-wise; false: the fallback is dropped again.
  static void SetHandleNonSerializable(bool value);

 private:
  using Selector = CloningExtension::NonSerialiazableTypeSurrogateSelector;
  static std::shared_ptr<Selector>& selector();
  static const bool kReset;

  template <class T>
  static bool MemberWise() {
    if constexpr (Serialization::MarkedSerializable<T>) return true;
    for (Selector* s = selector().get(); s; s = s->GetNextSelector().get())
      if (s->GetSurrogate<T>()) return true;
    return false;
  }

  template <class T>
  static bool Write(const T& v, Serialization::Value& out) {
    using namespace Serialization;
    if constexpr (std::is_same_v<T, bool>) {
      out.v = v;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      out.v = static_cast<int64_t>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      out.v = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      out.v = v;
    } else if constexpr (IsOptional<T>::value) {
      if (!v) return true;  // none stays none
      return Write(*v, out);
    } else if constexpr (HasMembers<T>) {
      if (!MemberWise<T>()) return false;
      auto info = std::make_shared<Info>();
      bool ok = true;
      Selector().GetObjectData(v, *info, &ok);
      out.v = std::move(info);
      return ok;
    } else {
      return false;
    }
    return true;
  }

  template <class T>
  static bool Read(const Serialization::Value& in, T& v) {
    using namespace Serialization;
    if constexpr (std::is_same_v<T, bool>) {
      auto* p = std::get_if<bool>(&in.v);
      return p && (v = *p, true);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      auto* p = std::get_if<int64_t>(&in.v);
      return p && (v = static_cast<T>(*p), true);
    } else if constexpr (std::is_floating_point_v<T>) {
      auto* p = std::get_if<double>(&in.v);
      return p && (v = static_cast<T>(*p), true);
    } else if constexpr (std::is_same_v<T, std::string>) {
      auto* p = std::get_if<std::string>(&in.v);
      return p && (v = *p, true);
    } else if constexpr (IsOptional<T>::value) {
      if (std::holds_alternative<std::monostate>(in.v)) {
        v.reset();
        return true;
      }
      typename T::value_type inner{};
      if (!Read(in, inner)) return false;
      v = std::move(inner);
      return true;
    } else if constexpr (HasMembers<T>) {
      auto* info = std::get_if<std::shared_ptr<Info>>(&in.v);
      if (!info || !*info || !MemberWise<T>()) return false;
      bool ok = true;
      Selector().SetObjectData(v, **info, &ok);
      // Every stored value must be a field of the type: a text of another class does not fit.
      return ok && (*info)->size() == FieldCount(v);
    } else {
      return false;
    }
  }

  template <class T>
  static size_t FieldCount(T& v) {
    size_t n = 0;
    auto count = [&](const char*, auto&, MemberKind kind) { n += kind != MemberKind::Property; };
    Visitor<decltype(count)> visitor{count};
    v.Members(visitor);
    return n;
  }

  friend class CloningExtension::NonSerialiazableTypeSurrogateSelector;

 public:
  template <class F>
  struct Visitor {
    F& f;
    template <class M>
    void operator()(const char* name, M& member, MemberKind kind) {
      f(name, member, kind);
    }
  };
};

}  // namespace Pallomir

namespace CloningExtension {

template <class T>
void NonSerialiazableTypeSurrogateSelector::GetObjectData(const T& obj, Pallomir::Serialization::Info& info,
                                                          bool* ok) const {
  using Pallomir::MemberKind;
  auto visit = [&](const char* name, const auto& member, MemberKind kind) {
    if (kind == MemberKind::Property) return;
    Pallomir::Serialization::Value value;
    if (!Pallomir::PreferenceSerializer::Write(member, value) && ok) *ok = false;
    info.emplace_back(name, std::move(value));
  };
  Pallomir::PreferenceSerializer::Visitor<decltype(visit)> visitor{visit};
  const_cast<T&>(obj).Members(visitor);
}

template <class T>
T& NonSerialiazableTypeSurrogateSelector::SetObjectData(T& obj, const Pallomir::Serialization::Info& info,
                                                        bool* ok) const {
  using Pallomir::MemberKind;
  auto visit = [&](const char* name, auto& member, MemberKind kind) {
    if (kind == MemberKind::Property) return;
    const Pallomir::Serialization::Value* stored = nullptr;
    for (const auto& [n, v] : info) {
      if (n == name) {
        stored = &v;
        break;
      }
    }
    auto value = member;  // a value that does not fit leaves the field as it was
    if (stored && Pallomir::PreferenceSerializer::Read(*stored, value)) member = std::move(value);
    else if (ok) *ok = false;
  };
  Pallomir::PreferenceSerializer::Visitor<decltype(visit)> visitor{visit};
  obj.Members(visitor);
  return obj;
}

}  // namespace CloningExtension
