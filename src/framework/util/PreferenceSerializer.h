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
std::optional<Value> DecodeValue(std::string_view bytes, std::string_view typeName);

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
  template <class T>
  static std::optional<T> Decode(std::string_view serialized) {
    auto bytes = rt::data::Base64Decode(serialized);
    std::optional<Serialization::Value> value;
    if (bytes) value = Serialization::DecodeValue(*bytes, typeid(T).name());
    T out{};
    if (!value || !Read(*value, out)) {
      rt::Log::Error(std::string("PreferenceSerializer.Decode : the text is not a ") + typeid(T).name());
      return std::nullopt;
    }
    return out;
  }
  // None, reading nothing, when the key does not exist.
  template <class T>
  static std::optional<T> Load(std::string_view prefKey) {
    if (!rt::Prefs::HasKey(prefKey)) return std::nullopt;
    return Decode<T>(rt::Prefs::GetString(prefKey));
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
      auto visit = [&](const char* name, const auto& member, MemberKind kind) {
        if (kind == MemberKind::Property) return;
        Value m;
        ok = ok && Write(member, m);
        info->emplace_back(name, std::move(m));
      };
      Visitor<decltype(visit)> visitor{visit};
      const_cast<T&>(v).Members(visitor);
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
      size_t next = 0;
      bool ok = true;
      auto visit = [&](const char* name, auto& member, MemberKind kind) {
        if (kind == MemberKind::Property || !ok) return;
        ok = next < (*info)->size() && (**info)[next].first == name && Read((**info)[next].second, member);
        ++next;
      };
      Visitor<decltype(visit)> visitor{visit};
      v.Members(visitor);
      return ok && next == (*info)->size();
    } else {
      return false;
    }
  }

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
