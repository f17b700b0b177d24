#pragma once
// Calls into the Android host's Java classes by name: static and instance methods with typed arguments
// and results, static and instance fields, construction, and Java interfaces implemented in C++.
//
// A JavaHost answers the calls: the JNI bridge on a device, none on the desktop. With no host every call
// answers a value whose status is NotOnAndroid, so callers take their desktop path without exceptions.
// Failures raised in the host come back as a value whose status is Exception, with the Java text.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt::android {

enum class JavaType { Void, Bool, Int, Long, Float, Double, String, Object, Proxy };
const char* JavaTypeName(JavaType type);

enum class JavaStatus { Ok, NotOnAndroid, Exception };

class JavaHost;
class JavaObject;
class JavaProxy;

// One host reference; released on its host when the last copy is gone. It does not keep the host alive:
// once the host is gone, calls on the object answer NotOnAndroid.
class JavaRef {
 public:
  JavaRef(std::shared_ptr<JavaHost> host, int64_t handle, std::string className);
  ~JavaRef();
  JavaRef(const JavaRef&) = delete;
  JavaRef& operator=(const JavaRef&) = delete;
  int64_t handle() const { return handle_; }
  const std::string& className() const { return className_; }
  std::shared_ptr<JavaHost> host() const { return host_.lock(); }

 private:
  std::weak_ptr<JavaHost> host_;
  int64_t handle_;
  std::string className_;
};

// An argument or a result: a typed value, a null or live object, a proxy, or the status of a failed call.
class JavaValue {
 public:
  JavaValue() = default;  // void
  JavaValue(bool v) : type_(JavaType::Bool), scalar_(std::in_place_type<bool>, v) {}
  JavaValue(int32_t v) : type_(JavaType::Int), scalar_(std::in_place_type<int32_t>, v) {}
  JavaValue(int64_t v) : type_(JavaType::Long), scalar_(std::in_place_type<int64_t>, v) {}
  JavaValue(float v) : type_(JavaType::Float), scalar_(std::in_place_type<float>, v) {}
  JavaValue(double v) : type_(JavaType::Double), scalar_(std::in_place_type<double>, v) {}
  JavaValue(const char* v) : type_(JavaType::String), scalar_(std::in_place_type<std::string>, v ? v : "") {}
  JavaValue(std::string v) : type_(JavaType::String), scalar_(std::in_place_type<std::string>, std::move(v)) {}
  JavaValue(std::string_view v) : type_(JavaType::String), scalar_(std::in_place_type<std::string>, v) {}
  JavaValue(std::nullptr_t) : type_(JavaType::Object) {}
  JavaValue(const JavaObject& object);
  JavaValue(std::shared_ptr<JavaProxy> proxy);

  static JavaValue Null() { return JavaValue(nullptr); }
  static JavaValue NotOnAndroid(std::string what = {});
  // A Java exception raised by the host, e.g. "java.lang.ClassNotFoundException: com.x.Y".
  static JavaValue Exception(std::string message);
  // The neutral value of a type: false, 0, "", null.
  static JavaValue Default(JavaType type);
  // For hosts: an object value holding a host reference.
  static JavaValue FromRef(std::shared_ptr<JavaRef> ref);

  JavaType type() const { return type_; }
  JavaStatus status() const { return status_; }
  bool ok() const { return status_ == JavaStatus::Ok; }
  bool isNotOnAndroid() const { return status_ == JavaStatus::NotOnAndroid; }
  bool isException() const { return status_ == JavaStatus::Exception; }
  // The exception text, or what was asked off Android; empty when ok.
  const std::string& error() const { return error_; }
  // A null object (also every failed call).
  bool isNull() const { return (type_ == JavaType::Object && !ref_) || (type_ == JavaType::Proxy && !proxy_); }

  // Numbers convert between the numeric types; a value of another type (or a failed call) gives the fallback.
  bool AsBool(bool fallback = false) const;
  int32_t AsInt(int32_t fallback = 0) const;
  int64_t AsLong(int64_t fallback = 0) const;
  float AsFloat(float fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  std::string AsString(std::string fallback = {}) const;
  JavaObject AsObject() const;
  std::shared_ptr<JavaProxy> AsProxy() const { return proxy_; }
  const std::shared_ptr<JavaRef>& ref() const { return ref_; }

  // For logs and test messages: "int 5", "string \"OK\"", "object com.x.Y#3", "exception ...".
  std::string ToString() const;
  // Same type and payload (objects: same handle; proxies: same proxy).
  friend bool operator==(const JavaValue& a, const JavaValue& b);

 private:
  JavaType type_ = JavaType::Void;
  JavaStatus status_ = JavaStatus::Ok;
  std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string> scalar_;
  std::shared_ptr<JavaRef> ref_;
  std::shared_ptr<JavaProxy> proxy_;
  std::string error_;
};

using JavaArgs = std::vector<JavaValue>;

// A live host object (or null). Copies share one reference; the handle is released when the last goes.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaRef> ref) : ref_(std::move(ref)) {}

  bool isNull() const { return !ref_; }
  explicit operator bool() const { return !isNull(); }
  int64_t handle() const { return ref_ ? ref_->handle() : 0; }
  const std::string& className() const;
  const std::shared_ptr<JavaRef>& ref() const { return ref_; }

  template <class... A>
  JavaValue Call(JavaType result, std::string_view method, A&&... args) const {
    return CallWith(result, method, JavaArgs{JavaValue(std::forward<A>(args))...});
  }
  JavaValue CallWith(JavaType result, std::string_view method, const JavaArgs& args) const;
  JavaValue Get(JavaType type, std::string_view field) const;
  JavaValue Set(std::string_view field, const JavaValue& value) const;
  // Drops this copy's reference now.
  void Release() { ref_.reset(); }

 private:
  std::shared_ptr<JavaRef> ref_;
};

// A Java class by its dotted name, e.g. "com.pallomir.pallomirext.pallomirext".
class JavaClass {
 public:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  template <class... A>
  JavaValue CallStatic(JavaType result, std::string_view method, A&&... args) const {
    return CallStaticWith(result, method, JavaArgs{JavaValue(std::forward<A>(args))...});
  }
  JavaValue CallStaticWith(JavaType result, std::string_view method, const JavaArgs& args) const;
  JavaValue GetStatic(JavaType type, std::string_view field) const;
  JavaValue SetStatic(std::string_view field, const JavaValue& value) const;
  // A new instance through the constructor taking these arguments.
  template <class... A>
  JavaValue New(A&&... args) const {
    return NewWith(JavaArgs{JavaValue(std::forward<A>(args))...});
  }
  JavaValue NewWith(const JavaArgs& args) const;

 private:
  std::string name_;
};

// A C++ object implementing a Java interface: the host calls its methods by name, possibly on a thread of
// its own. Handlers are registered per method name; a method without one answers a NoSuchMethodError, and
// a handler that throws answers a Java exception instead of unwinding into the host.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
 public:
  using Method = std::function<JavaValue(const JavaArgs& args)>;

  explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
  virtual ~JavaProxy() = default;

  const std::string& interfaceName() const { return interfaceName_; }
  void On(std::string method, Method handler);
  bool Implements(std::string_view method) const;

  virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

 private:
  std::string interfaceName_;
  mutable std::mutex mutex_;
  std::map<std::string, Method, std::less<>> methods_;
};

// What answers the calls. Implementations are owned by shared_ptr (MakeObject needs it).
class JavaHost : public std::enable_shared_from_this<JavaHost> {
 public:
  virtual ~JavaHost() = default;

  virtual JavaValue CallStatic(const std::string& className, const std::string& method, JavaType result,
                               const JavaArgs& args) = 0;
  virtual JavaValue Call(const JavaObject& target, const std::string& method, JavaType result,
                         const JavaArgs& args) = 0;
  virtual JavaValue GetStaticField(const std::string& className, const std::string& field, JavaType type) = 0;
  virtual JavaValue SetStaticField(const std::string& className, const std::string& field,
                                   const JavaValue& value) = 0;
  virtual JavaValue GetField(const JavaObject& target, const std::string& field, JavaType type) = 0;
  virtual JavaValue SetField(const JavaObject& target, const std::string& field, const JavaValue& value) = 0;
  virtual JavaValue NewObject(const std::string& className, const JavaArgs& args) = 0;
  // The last copy of an object handed out by this host is gone.
  virtual void Release(int64_t handle) = 0;

 protected:
  // Wraps a host handle as an object value whose reference is released through this host.
  JavaValue MakeObject(int64_t handle, std::string className);
};

// Installs the host (none by default); answers the previous one. Safe from any thread.
std::shared_ptr<JavaHost> SetJavaHost(std::shared_ptr<JavaHost> host);
std::shared_ptr<JavaHost> CurrentJavaHost();
// True while a host answers calls.
bool IsAndroid();

// Installs a host for one scope (tests) and puts the previous one back.
class ScopedJavaHost {
 public:
  explicit ScopedJavaHost(std::shared_ptr<JavaHost> host) : previous_(SetJavaHost(std::move(host))) {}
  ~ScopedJavaHost() { SetJavaHost(previous_); }
  ScopedJavaHost(const ScopedJavaHost&) = delete;
  ScopedJavaHost& operator=(const ScopedJavaHost&) = delete;

 private:
  std::shared_ptr<JavaHost> previous_;
};

}  // namespace rt::android
