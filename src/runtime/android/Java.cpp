/*
 * Forwards Java calls, field access and construction to an installed host object and hands results
 * and failures back as values. Class calls look up the current host, held in one slot behind a
 * mutex, while object calls go to the host that made the object, reached through its reference.
 * Calls in the other direction arrive at a proxy, which finds a registered handler by name and
 * turns its C++ exceptions into exception values. References hold their host weakly, so an object
 * can outlive the host it came from.
 */
#include "runtime/android/Java.h"

#include <exception>
#include <utility>

#include "runtime/Reset.h"

namespace rt::android {
namespace {

std::mutex& HostMutex() {
  static std::mutex m;
  return m;
}
// Hands out the slot itself, so hold HostMutex while touching it. Being function-local, it is
// constructed on first use, whichever static initializer gets there first.
std::shared_ptr<JavaHost>& Host() {
  static std::shared_ptr<JavaHost> host;
  return host;
}
// No host, as on a desktop; the old one is released outside the lock (it may call back in).
const bool kReset = RegisterReset(Layer::Runtime, "JavaHost", [] { SetJavaHost(nullptr); });

// Converts whichever number is held and leaves *out untouched when it returns false. Bool, string
// and empty do not count as numbers: true read through AsInt(7) gives 7, while a double 2.9 gives
// 2.
template <class T>
bool Numeric(const std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>& v, T* out) {
  if (auto p = std::get_if<int32_t>(&v)) return *out = static_cast<T>(*p), true;
  if (auto p = std::get_if<int64_t>(&v)) return *out = static_cast<T>(*p), true;
  if (auto p = std::get_if<float>(&v)) return *out = static_cast<T>(*p), true;
  if (auto p = std::get_if<double>(&v)) return *out = static_cast<T>(*p), true;
  return false;
}

JavaValue NoHost(std::string_view what) { return JavaValue::NotOnAndroid(std::string(what)); }

// Shaped like the host's own exception text, so callers handle a null target the same way as a
// Java failure.
JavaValue NullTarget(std::string_view member) {
  return JavaValue::Exception("java.lang.NullPointerException: " + std::string(member) + " on a null object");
}

}  // namespace

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void: return "void";
    case JavaType::Bool: return "bool";
    case JavaType::Int: return "int";
    case JavaType::Long: return "long";
    case JavaType::Float: return "float";
    case JavaType::Double: return "double";
    case JavaType::String: return "string";
    case JavaType::Object: return "object";
    case JavaType::Proxy: return "proxy";
  }
  // Reached only by a value outside the enum.
  return "void";
}

JavaRef::JavaRef(std::shared_ptr<JavaHost> host, int64_t handle, std::string className)
    : host_(std::move(host)), handle_(handle), className_(std::move(className)) {}

JavaRef::~JavaRef() {
  // Handle 0 stands for no object, so there is nothing to give back.
  if (handle_ == 0) return;
  // The lock keeps the host alive while Release runs; if the host is already gone, the handle is
  // simply dropped.
  if (auto host = host_.lock()) host->Release(handle_);
}

JavaValue::JavaValue(const JavaObject& object) : type_(JavaType::Object), ref_(object.ref()) {}

JavaValue::JavaValue(std::shared_ptr<JavaProxy> proxy) : type_(JavaType::Proxy), proxy_(std::move(proxy)) {}

JavaValue JavaValue::NotOnAndroid(std::string what) {
  JavaValue v;
  v.status_ = JavaStatus::NotOnAndroid;
  // Asking for "com.x.Y.foo" reads "not on Android: com.x.Y.foo". The type stays Void; only the
  // status marks the failure.
  v.error_ = what.empty() ? "not on Android" : "not on Android: " + what;
  return v;
}

JavaValue JavaValue::Exception(std::string message) {
  JavaValue v;
  v.status_ = JavaStatus::Exception;
  v.error_ = message.empty() ? "java.lang.Exception" : std::move(message);
  return v;
}

JavaValue JavaValue::Default(JavaType type) {
  switch (type) {
    case JavaType::Void: return JavaValue();
    case JavaType::Bool: return JavaValue(false);
    case JavaType::Int: return JavaValue(int32_t{0});
    // The literal's type picks the constructor and with it the type tag; a plain 0 would make an
    // Int.
    case JavaType::Long: return JavaValue(int64_t{0});
    case JavaType::Float: return JavaValue(0.f);
    case JavaType::Double: return JavaValue(0.0);
    case JavaType::String: return JavaValue(std::string());
    case JavaType::Object: return JavaValue::Null();
    case JavaType::Proxy: return JavaValue(std::shared_ptr<JavaProxy>());
  }
  return JavaValue();
}

JavaValue JavaValue::FromRef(std::shared_ptr<JavaRef> ref) {
  // Starting from nullptr sets the type to Object, so an empty ref gives a proper null object.
  JavaValue v(nullptr);
  v.ref_ = std::move(ref);
  return v;
}

bool JavaValue::AsBool(bool fallback) const {
  if (!ok()) return fallback;
  // Strict: an Int 1 is not taken as true but gives the fallback.
  if (auto p = std::get_if<bool>(&scalar_)) return *p;
  return fallback;
}

int32_t JavaValue::AsInt(int32_t fallback) const {
  int32_t v = fallback;
  return ok() && Numeric(scalar_, &v) ? v : fallback;
}

int64_t JavaValue::AsLong(int64_t fallback) const {
  int64_t v = fallback;
  return ok() && Numeric(scalar_, &v) ? v : fallback;
}

float JavaValue::AsFloat(float fallback) const {
  float v = fallback;
  return ok() && Numeric(scalar_, &v) ? v : fallback;
}

double JavaValue::AsDouble(double fallback) const {
  double v = fallback;
  return ok() && Numeric(scalar_, &v) ? v : fallback;
}

std::string JavaValue::AsString(std::string fallback) const {
  if (!ok()) return fallback;
  if (auto p = std::get_if<std::string>(&scalar_)) return *p;
  return fallback;
}

// A failed or non-object value becomes a null object, so a chained call still gets an answer from
// CallWith instead of crashing.
JavaObject JavaValue::AsObject() const { return ok() ? JavaObject(ref_) : JavaObject(); }

std::string JavaValue::ToString() const {
  // Status comes first because failed values keep type Void and would otherwise print as "void".
  if (status_ == JavaStatus::NotOnAndroid) return error_;
  if (status_ == JavaStatus::Exception) return "exception " + error_;
  switch (type_) {
    case JavaType::Void: return "void";
    // std::get throws if the variant holds another alternative, so the constructors must keep
    // type_ and scalar_ in step.
    case JavaType::Bool: return std::string("bool ") + (std::get<bool>(scalar_) ? "true" : "false");
    case JavaType::Int: return "int " + std::to_string(std::get<int32_t>(scalar_));
    case JavaType::Long: return "long " + std::to_string(std::get<int64_t>(scalar_));
    case JavaType::Float: return "float " + std::to_string(std::get<float>(scalar_));
    case JavaType::Double: return "double " + std::to_string(std::get<double>(scalar_));
    case JavaType::String: return "string \"" + std::get<std::string>(scalar_) + "\"";
    case JavaType::Object:
      return ref_ ? "object " + ref_->className() + "#" + std::to_string(ref_->handle()) : "null";
    case JavaType::Proxy: return proxy_ ? "proxy " + proxy_->interfaceName() : "null";
  }
  return "void";
}

bool operator==(const JavaValue& a, const JavaValue& b) {
  // No numeric conversion here: Int 5 and Long 5 are different.
  if (a.type_ != b.type_ || a.status_ != b.status_) return false;
  if (a.status_ != JavaStatus::Ok) return a.error_ == b.error_;
  // The first test also covers two nulls; a null and a live object are unequal. Separate
  // references with one handle are equal.
  if (a.type_ == JavaType::Object) return a.ref_ == b.ref_ || (a.ref_ && b.ref_ && a.ref_->handle() == b.ref_->handle());
  if (a.type_ == JavaType::Proxy) return a.proxy_ == b.proxy_;
  return a.scalar_ == b.scalar_;
}

const std::string& JavaObject::className() const {
  // The result is a reference, so the empty name needs storage that outlives the call.
  static const std::string kNull;
  return ref_ ? ref_->className() : kNull;
}

JavaValue JavaObject::CallWith(JavaType result, std::string_view method, const JavaArgs& args) const {
  // A null object has no host to ask, so the current one decides: a NullPointerException if there
  // is one, otherwise NotOnAndroid.
  if (!ref_) return IsAndroid() ? NullTarget(method) : NoHost(method);
  // Uses the object's own host, since its handle means nothing to one installed later. The local
  // shared_ptr keeps that host alive during the call.
  auto host = ref_->host();
  if (!host) return NoHost(method);
  return host->Call(*this, std::string(method), result, args);
}

JavaValue JavaObject::Get(JavaType type, std::string_view field) const {
  if (!ref_) return IsAndroid() ? NullTarget(field) : NoHost(field);
  auto host = ref_->host();
  if (!host) return NoHost(field);
  return host->GetField(*this, std::string(field), type);
}

JavaValue JavaObject::Set(std::string_view field, const JavaValue& value) const {
  if (!ref_) return IsAndroid() ? NullTarget(field) : NoHost(field);
  auto host = ref_->host();
  if (!host) return NoHost(field);
  return host->SetField(*this, std::string(field), value);
}

JavaValue JavaClass::CallStaticWith(JavaType result, std::string_view method, const JavaArgs& args) const {
  // Looked up on each call, so a JavaClass may be created before a host is installed and follows
  // later changes.
  auto host = CurrentJavaHost();
  if (!host) return NoHost(name_ + "." + std::string(method));
  return host->CallStatic(name_, std::string(method), result, args);
}

JavaValue JavaClass::GetStatic(JavaType type, std::string_view field) const {
  auto host = CurrentJavaHost();
  if (!host) return NoHost(name_ + "." + std::string(field));
  return host->GetStaticField(name_, std::string(field), type);
}

JavaValue JavaClass::SetStatic(std::string_view field, const JavaValue& value) const {
  auto host = CurrentJavaHost();
  if (!host) return NoHost(name_ + "." + std::string(field));
  return host->SetStaticField(name_, std::string(field), value);
}

JavaValue JavaClass::NewWith(const JavaArgs& args) const {
  auto host = CurrentJavaHost();
  if (!host) return NoHost("new " + name_);
  return host->NewObject(name_, args);
}

void JavaProxy::On(std::string method, Method handler) {
  std::lock_guard lock(mutex_);
  // Registering the same name again replaces the earlier handler.
  methods_[std::move(method)] = std::move(handler);
}

bool JavaProxy::Implements(std::string_view method) const {
  std::lock_guard lock(mutex_);
  return methods_.find(method) != methods_.end();
}

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
  // The handler is copied under the lock and run after it is released. The mutex is not recursive,
  // so a handler calling On or Implements on this proxy would otherwise deadlock. A handler
  // replaced meanwhile finishes on its copy.
  Method handler;
  {
    std::lock_guard lock(mutex_);
    auto it = methods_.find(method);
    if (it != methods_.end()) handler = it->second;
  }
  // Also catches a name registered with an empty function.
  if (!handler) return JavaValue::Exception("java.lang.NoSuchMethodError: " + interfaceName_ + "." + method);
  try {
    return handler(args);
  } catch (const std::exception& e) {
    return JavaValue::Exception(std::string("java.lang.RuntimeException: ") + e.what());
  } catch (...) {
    return JavaValue::Exception("java.lang.RuntimeException: unknown C++ exception in " + method);
  }
}

JavaValue JavaHost::MakeObject(int64_t handle, std::string className) {
  if (handle == 0) return JavaValue::Null();
  // shared_from_this throws unless a shared_ptr already owns the host, so this cannot be used from
  // a host's constructor.
  return JavaValue::FromRef(std::make_shared<JavaRef>(shared_from_this(), handle, std::move(className)));
}

std::shared_ptr<JavaHost> SetJavaHost(std::shared_ptr<JavaHost> host) {
  std::lock_guard lock(HostMutex());
  // The exchange moves the old host into the return value, so the caller drops it after the guard
  // has unlocked.
  return std::exchange(Host(), std::move(host));
}

std::shared_ptr<JavaHost> CurrentJavaHost() {
  std::lock_guard lock(HostMutex());
  // Returns a copy, so a caller's host survives being swapped out mid-call.
  return Host();
}

// True only for the moment of asking; code that goes on to use the host should take
// CurrentJavaHost once and test that.
bool IsAndroid() { return CurrentJavaHost() != nullptr; }

}  // namespace rt::android
