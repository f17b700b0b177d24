/*
 * Funnels the overridden call, field and constructor operations of the host into one function,
 * Handle, which logs a JavaCall and then picks its answer: a script first, then a stored field
 * value, then a new object for a constructor, then the default of the result type. One
 * non-recursive mutex guards the scripts, fields, logs and handle table. Scripted answers run, and
 * replaced values die, only after it is unlocked, because either can lead back into this host, for
 * instance to Release, which takes the same mutex.
 */
#include "runtime/testing/RecordingJavaHost.h"

#include <optional>

namespace rt::android {
namespace {

// The kind of call, the arguments and the target's handle are not part of the key, so one script
// serves overloads, all instances of the class, and reads and writes of a field with that name.
std::string Key(const std::string& className, const std::string& member) { return className + "#" + member; }
// Handle 0 marks a static field, keyed by class. Instance fields are keyed by object, so two
// objects of one class keep separate values: field "x" of handle 7 is stored under "#7#x".
std::string FieldKey(const JavaCall& c) {
  if (c.handle == 0) return Key(c.className, c.member);
  std::string key = "#";
  key.append(std::to_string(c.handle)).append("#").append(c.member);
  return key;
}

const char* KindName(JavaCall::Kind kind) {
  switch (kind) {
    case JavaCall::Kind::CallStatic: return "CallStatic";
    case JavaCall::Kind::Call: return "Call";
    case JavaCall::Kind::GetStatic: return "GetStatic";
    case JavaCall::Kind::SetStatic: return "SetStatic";
    case JavaCall::Kind::GetField: return "GetField";
    case JavaCall::Kind::SetField: return "SetField";
    case JavaCall::Kind::New: return "New";
  }
  // Reached only by a value outside the enum, since the switch covers each enumerator.
  return "Call";
}

}  // namespace

// An instance call of "f" without arguments on handle 3 of class "a.B" starts "Call a.B#3.f() -> "
// and ends with the result type's name; a static call has no "#3".
std::string JavaCall::ToString() const {
  std::string text = KindName(kind);
  text.append(" ").append(className);
  if (handle != 0) text.append("#").append(std::to_string(handle));
  text.append(".").append(member).append("(");
  for (size_t i = 0; i < args.size(); ++i) text.append(i ? ", " : "").append(args[i].ToString());
  return text.append(") -> ").append(JavaTypeName(resultType));
}

void RecordingJavaHost::Returns(std::string className, std::string member, JavaValue value) {
  Answers(std::move(className), std::move(member), [value](const JavaCall&) { return value; });
}

void RecordingJavaHost::Answers(std::string className, std::string member, Answer answer) {
  // The replaced answer may hold Java objects whose release calls back into this host: free it unlocked.
  Answer replaced;
  {
    std::lock_guard lock(mutex_);
    auto& slot = scripts_[Key(className, member)];
    replaced = std::move(slot);
    slot = std::move(answer);
  }
}

// The exception is an ordinary scripted value that Handle returns; no C++ exception is thrown
// here.
void RecordingJavaHost::Throws(std::string className, std::string member, std::string exceptionText) {
  Returns(std::move(className), std::move(member), JavaValue::Exception(std::move(exceptionText)));
}

JavaValue RecordingJavaHost::NewObjectValue(std::string className) {
  int64_t handle;
  {
    std::lock_guard lock(mutex_);
    handle = nextHandle_++;
    // The name is copied here because the parameter is moved into the object below. The entry
    // stays until Release is called for the handle.
    live_[handle] = className;
  }
  return MakeObject(handle, std::move(className));
}

std::vector<JavaCall> RecordingJavaHost::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Matches by member name alone, so calls on different classes and reads or writes of a field with
// that name come back together, in call order.
std::vector<JavaCall> RecordingJavaHost::CallsTo(std::string_view member) const {
  std::lock_guard lock(mutex_);
  std::vector<JavaCall> out;
  for (const auto& c : calls_)
    if (c.member == member) out.push_back(c);
  return out;
}

void RecordingJavaHost::ClearCalls() {
  std::vector<JavaCall> cleared;  // released outside the lock, as above
  {
    std::lock_guard lock(mutex_);
    cleared.swap(calls_);
  }
}

// ClearCalls leaves this list alone, and its shared pointers keep the proxies alive as long as the
// host. A proxy passed twice appears twice.
std::vector<std::shared_ptr<JavaProxy>> RecordingJavaHost::Proxies() const {
  std::lock_guard lock(mutex_);
  return proxies_;
}

std::vector<int64_t> RecordingJavaHost::Released() const {
  std::lock_guard lock(mutex_);
  return released_;
}

size_t RecordingJavaHost::LiveHandles() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

JavaValue RecordingJavaHost::Handle(JavaCall call) {
  Answer answer;
  std::optional<JavaValue> stored;
  JavaValue replacedField;  // released outside the lock
  {
    std::lock_guard lock(mutex_);
    for (const auto& arg : call.args)
      if (arg.type() == JavaType::Proxy && arg.AsProxy()) proxies_.push_back(arg.AsProxy());
    calls_.push_back(call);
    auto it = scripts_.find(Key(call.className, call.member));
    // Copied, not referenced, so that a script replaced while the answer runs does not destroy the
    // function being executed.
    if (it != scripts_.end()) answer = it->second;
    if (call.kind == JavaCall::Kind::SetField || call.kind == JavaCall::Kind::SetStatic) {
      auto& slot = fields_[FieldKey(call)];
      replacedField = std::move(slot);
      // The write is stored even when a script exists, but the script then answers this write and
      // later reads of the same member.
      slot = call.args.empty() ? JavaValue() : call.args.front();
      if (!answer) return JavaValue();
    }
    if (call.kind == JavaCall::Kind::GetField || call.kind == JavaCall::Kind::GetStatic) {
      auto f = fields_.find(FieldKey(call));
      if (f != fields_.end()) stored = f->second;
    }
  }
  // Answers run outside the lock: they may call back into the host or into proxies.
  if (answer) return answer(call);
  // Returned as it was written, without conversion to the type the read asks for.
  if (stored) return *stored;
  if (call.kind == JavaCall::Kind::New) return NewObjectValue(call.className);
  return JavaValue::Default(call.resultType);
}

JavaValue RecordingJavaHost::CallStatic(const std::string& className, const std::string& method, JavaType result,
                                        const JavaArgs& args) {
  return Handle({JavaCall::Kind::CallStatic, className, method, result, args, 0});
}

JavaValue RecordingJavaHost::Call(const JavaObject& target, const std::string& method, JavaType result,
                                  const JavaArgs& args) {
  return Handle({JavaCall::Kind::Call, target.className(), method, result, args, target.handle()});
}

JavaValue RecordingJavaHost::GetStaticField(const std::string& className, const std::string& field, JavaType type) {
  return Handle({JavaCall::Kind::GetStatic, className, field, type, {}, 0});
}

JavaValue RecordingJavaHost::SetStaticField(const std::string& className, const std::string& field,
                                            const JavaValue& value) {
  // The value travels as the single argument, which is where Handle looks for what to store.
  return Handle({JavaCall::Kind::SetStatic, className, field, JavaType::Void, {value}, 0});
}

JavaValue RecordingJavaHost::GetField(const JavaObject& target, const std::string& field, JavaType type) {
  return Handle({JavaCall::Kind::GetField, target.className(), field, type, {}, target.handle()});
}

JavaValue RecordingJavaHost::SetField(const JavaObject& target, const std::string& field, const JavaValue& value) {
  return Handle({JavaCall::Kind::SetField, target.className(), field, JavaType::Void, {value}, target.handle()});
}

JavaValue RecordingJavaHost::NewObject(const std::string& className, const JavaArgs& args) {
  return Handle({JavaCall::Kind::New, className, "<init>", JavaType::Object, args, 0});
}

// Each release is logged, even a repeated one or one for an unknown handle; erasing a missing
// entry does nothing, so LiveHandles still counts only objects made and not yet released.
void RecordingJavaHost::Release(int64_t handle) {
  std::lock_guard lock(mutex_);
  released_.push_back(handle);
  live_.erase(handle);
}

}  // namespace rt::android
