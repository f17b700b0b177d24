#pragma once
// Run-time type names for components: dotted full names, add-by-name, message handler tables along the
// class chain, and the small per-class tables of readable properties and callable operations.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace rt {

class Component;
using Any = std::any;

struct MessageHandler {
  std::string name;
  bool takesArgument = false;
  // Returns false (and logs) when the argument does not fit the handler.
  std::function<bool(Component*, const Any&)> call;
};

struct PropertyEntry {
  std::string name;
  std::function<std::string(const Component*)> get;
};

// A parameterless operation callable by name; it answers the text form of its result.
struct OperationEntry {
  std::string name;
  std::function<std::string(Component*)> call;
};

class Behaviour;

// The per-frame callbacks of a behaviour class, so the frame visits only the behaviours that have
// the one it runs.
enum FrameCallback : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllFrameCallbacks = 15 };

struct TypeInfo {
  // The class that registered this name, and the per-frame callbacks it overrides (FrameCallback
  // bits). An object of another class (a subclass without a name of its own) counts as having all.
  const std::type_info* cppType = nullptr;
  unsigned frameCallbacks = kAllFrameCallbacks;
  std::string fullName;   // "Pallomir.Diagnostics.Debugger"
  std::string shortName;  // "Debugger"
  const TypeInfo* parent = nullptr;
  std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
  std::vector<MessageHandler> messages;
  std::vector<PropertyEntry> properties;
  std::vector<OperationEntry> operations;

  // The handler of that name on this class or the nearest base that declares one.
  const MessageHandler* FindMessage(std::string_view name) const;
  // Every handler of that name on the nearest class that declares one, in the order of its table: a
  // class may declare several receivers of one name (one per kind of argument), and a message runs
  // them all. Returns how many ran.
  template <class F>
  int ForEachMessage(std::string_view name, F&& fn) const {
    for (const TypeInfo* t = this; t; t = t->parent) {
      int n = 0;
      for (const auto& h : t->messages)
        if (h.name == name) {
          ++n;
          fn(h);
        }
      if (n > 0) return n;
    }
    return 0;
  }
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  template <class T>
  static TypeInfo& Register(std::string_view fullName, const TypeInfo* parent, unsigned frameCallbacks = kAllFrameCallbacks) {
    TypeInfo& info = Add(fullName, parent);
    if (!info.cppType) {
      info.cppType = &typeid(T);
      info.frameCallbacks = frameCallbacks;
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.factory = [] { return std::unique_ptr<Component>(new T()); };
    }
    return info;
  }
  // By full dotted name, or by short name when it is unambiguous.
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();

 private:
  static TypeInfo& Add(std::string_view fullName, const TypeInfo* parent);
};

namespace detail {
template <class T, class R>
MessageHandler MakeHandler(std::string name, R (T::*fn)()) {
  return {std::move(name), false, [fn](Component* c, const Any&) {
            (static_cast<T*>(c)->*fn)();
            return true;
          }};
}
bool ReportArgumentMismatch(const std::string& name, const Any& arg);
template <class T, class R, class P>
MessageHandler MakeHandler(std::string name, R (T::*fn)(P)) {
  using V = std::remove_cvref_t<P>;
  return {name, true, [fn, name](Component* c, const Any& arg) {
            if constexpr (std::is_same_v<V, Any>) {
              (static_cast<T*>(c)->*fn)(arg);
              return true;
            } else {
              if (const V* v = std::any_cast<V>(&arg)) {
                (static_cast<T*>(c)->*fn)(*v);
                return true;
              }
              return ReportArgumentMismatch(name, arg);
            }
          }};
}
bool RegisterMessages(TypeInfo& type, std::vector<MessageHandler> handlers);
bool RegisterProperties(TypeInfo& type, std::vector<PropertyEntry> props, std::vector<OperationEntry> ops);
}  // namespace detail

// An entry of a message table: {"OnEnterScene", &Type::OnEnterScene}.
struct Msg {
  template <class F>
  Msg(const char* n, F fn) : handler(detail::MakeHandler(n, fn)) {}
  MessageHandler handler;
};

}  // namespace rt

// Inside a component class: its full type name and its base, e.g.
//   class Wallet : public rt::Behaviour { RT_COMPONENT(Wallet, rt::Behaviour, "Pallomir.Wallet") ... };
#define RT_COMPONENT(Type, Base, FullName)                                                      \
 public:                                                                                        \
  static ::rt::TypeInfo& StaticType() {                                                         \
    static ::rt::TypeInfo& info =                                                               \
        ::rt::TypeRegistry::Register<Type>(FullName, &Base::StaticType(), rt_frameCallbacks_<Type>()); \
    return info;                                                                                \
  }                                                                                             \
  /* A callback counts as overridden unless it is plainly Behaviour's own (an inaccessible or */ \
  /* overloaded name counts as overridden too). */                                              \
  template <class Self>                                                                         \
  static constexpr unsigned rt_frameCallbacks_() {                                              \
    unsigned m = 0;                                                                             \
    RT_FRAME_CALLBACK_(Self, FixedUpdate, ::rt::kFixedUpdate)                                   \
    RT_FRAME_CALLBACK_(Self, Update, ::rt::kUpdate)                                             \
    RT_FRAME_CALLBACK_(Self, LateUpdate, ::rt::kLateUpdate)                                     \
    RT_FRAME_CALLBACK_(Self, OnGUI, ::rt::kOnGUI)                                               \
    return m;                                                                                   \
  }                                                                                             \
  const ::rt::TypeInfo& GetTypeInfo() const override { return StaticType(); }                   \
                                                                                                \
 private:                                                                                       \
  inline static ::rt::TypeInfo* const rt_type_registered_ = &StaticType();                      \
                                                                                                \
 public:

#define RT_FRAME_CALLBACK_(Self, name, bit)                                                      \
  if constexpr (requires { &Self::name; }) {                                                     \
    if constexpr (!std::is_same_v<decltype(&Self::name), void (::rt::Behaviour::*)()>) m |= bit; \
  } else {                                                                                       \
    m |= bit;                                                                                    \
  }

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)

// In a source file: the named messages a class answers, e.g.
//   RT_MESSAGES(ScreenHandler, {"OnEnterScene", &ScreenHandler::OnEnterScene}, {"OnEscape", &ScreenHandler::OnEscape})
#define RT_MESSAGES(Type, ...)                                                                  \
  static const bool RT_CONCAT(rt_messages_, __LINE__) = [] {                                    \
    std::vector<::rt::Msg> entries{__VA_ARGS__};                                                \
    std::vector<::rt::MessageHandler> handlers;                                                 \
    for (auto& e : entries) handlers.push_back(std::move(e.handler));                           \
    return ::rt::detail::RegisterMessages(Type::StaticType(), std::move(handlers));             \
  }()
