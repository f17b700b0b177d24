#pragma once
// A JavaHost for tests: records every call with its class, member and typed arguments, answers scripted
// values (or the neutral value of the result type), and can be told to raise a Java exception.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/android/Java.h"

namespace rt::android {

struct JavaCall {
  enum class Kind { CallStatic, Call, GetStatic, SetStatic, GetField, SetField, New };
  Kind kind = Kind::CallStatic;
  std::string className;  // the class, or the target object's class
  std::string member;     // method or field; "<init>" for a constructor
  JavaType resultType = JavaType::Void;
  JavaArgs args;          // for a field write: the value
  int64_t handle = 0;     // the target object of an instance call or field
  std::string ToString() const;
};

class RecordingJavaHost : public JavaHost {
 public:
  using Answer = std::function<JavaValue(const JavaCall&)>;

  static std::shared_ptr<RecordingJavaHost> Create() { return std::make_shared<RecordingJavaHost>(); }

  // Scripts the answer for a member of a class (static or instance method, field read, or "<init>");
  // the latest script wins. Unscripted reads and calls answer the neutral value of their type, a field
  // last written answers what was written, and an unscripted constructor answers a new object.
  void Returns(std::string className, std::string member, JavaValue value);
  void Answers(std::string className, std::string member, Answer answer);
  // The member raises a Java exception with this text, e.g. "java.lang.SecurityException: denied".
  void Throws(std::string className, std::string member, std::string exceptionText);

  // A new host object of that class (to script as a result); its own calls are scripted by class name.
  JavaValue NewObjectValue(std::string className);

  std::vector<JavaCall> Calls() const;
  std::vector<JavaCall> CallsTo(std::string_view member) const;
  void ClearCalls();
  // Proxies handed to the host in any argument, in order.
  std::vector<std::shared_ptr<JavaProxy>> Proxies() const;
  std::vector<int64_t> Released() const;
  size_t LiveHandles() const;

  JavaValue CallStatic(const std::string& className, const std::string& method, JavaType result,
                       const JavaArgs& args) override;
  JavaValue Call(const JavaObject& target, const std::string& method, JavaType result, const JavaArgs& args) override;
  JavaValue GetStaticField(const std::string& className, const std::string& field, JavaType type) override;
  JavaValue SetStaticField(const std::string& className, const std::string& field, const JavaValue& value) override;
  JavaValue GetField(const JavaObject& target, const std::string& field, JavaType type) override;
  JavaValue SetField(const JavaObject& target, const std::string& field, const JavaValue& value) override;
  JavaValue NewObject(const std::string& className, const JavaArgs& args) override;
  void Release(int64_t handle) override;

 private:
  JavaValue Handle(JavaCall call);

  mutable std::mutex mutex_;
  std::map<std::string, Answer> scripts_;           // "class#member"
  std::map<std::string, JavaValue> fields_;         // "class#field" or "#handle#field"
  std::vector<JavaCall> calls_;
  std::vector<std::shared_ptr<JavaProxy>> proxies_;
  std::vector<int64_t> released_;
  std::map<int64_t, std::string> live_;
  int64_t nextHandle_ = 1;
};

}  // namespace rt::android
