/*
 * Checks the C++ side of calls into Java against a recording host, so no Java VM is needed. A
 * ScopedJavaHost installs the host for its own scope, and JavaClass and JavaObject calls then go
 * to it, where they are recorded and answered from scripts keyed by class and member name, or with
 * a neutral value when there is no script. Failures come back inside the JavaValue, as an
 * exception or as "not on Android", so callers read them with the same accessors as results.
 * Object handles are shared by their copies and released with the last one, and proxies carry
 * calls the other way, from the host into C++ handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "runtime/android/Java.h"
#include "runtime/testing/RecordingJavaHost.h"

namespace {

using namespace rt::android;

const char* const kPlugin = "com.pallomir.pallomirext.pallomirext";

TEST(JavaHost, WithoutAHostEveryCallReportsNotOnAndroid) {
  // The test depends on no host being installed, so every ScopedJavaHost in the other tests has to
  // end with its own scope.
  ASSERT_FALSE(IsAndroid());
  JavaClass plugin(kPlugin);
  JavaValue init = plugin.CallStatic(JavaType::Bool, "init");
  EXPECT_TRUE(init.isNotOnAndroid());
  EXPECT_FALSE(init.ok());
  // "Not on Android" is a state of its own, apart from both success and exception, so callers can
  // tell a missing platform from a Java call that failed.
  EXPECT_FALSE(init.isException());
  EXPECT_NE(init.error().find("not on Android"), std::string::npos);
  EXPECT_EQ(init.AsBool(true), true);  // the caller's fallback, not a made-up answer
  EXPECT_TRUE(JavaClass("org.nibbleton.runtime.Player").GetStatic(JavaType::Object, "currentActivity").isNotOnAndroid());
  EXPECT_TRUE(JavaClass("android.content.Intent").New().isNotOnAndroid());
  EXPECT_TRUE(JavaObject().Call(JavaType::String, "getPackageName").isNotOnAndroid());
  // A failed value turns into a null object, so a chain of calls can go on without a check after
  // each step.
  EXPECT_TRUE(plugin.CallStatic(JavaType::Bool, "init").AsObject().isNull());
}

TEST(JavaHost, AStaticCallIsRecordedWithItsTypedArgumentsAndAnswersTheScriptedValue) {
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost installed(host);
  ASSERT_TRUE(IsAndroid());
  // Scripts are looked up when the call is made, so they have to be in place before it.
  host->Returns("com.pallomir.LocalNotification", "registNotification", true);

  JavaClass notification("com.pallomir.LocalNotification");
  // The Java types come from the C++ argument types: a literal and a std::string both become
  // String, true stays Bool and doesn't widen to Int, and 3 becomes Int.
  JavaValue result = notification.CallStatic(JavaType::Bool, "registNotification", "Come back!", "Nibbleton",
                                             std::string("2024-01-01 20:00:00"), true, 3);
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_TRUE(result.AsBool());

  // This is a local copy of the record. The reference taken from it below is valid only while the
  // copy lives.
  auto calls = host->Calls();
  ASSERT_EQ(calls.size(), 1u);
  const JavaCall& call = calls[0];
  EXPECT_EQ(call.kind, JavaCall::Kind::CallStatic);
  EXPECT_EQ(call.className, "com.pallomir.LocalNotification");
  EXPECT_EQ(call.member, "registNotification");
  EXPECT_EQ(call.resultType, JavaType::Bool);
  ASSERT_EQ(call.args.size(), 5u);
  const JavaType types[] = {JavaType::String, JavaType::String, JavaType::String, JavaType::Bool, JavaType::Int};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(call.args[i].type(), types[i]) << i;
  EXPECT_EQ(call.args[0].AsString(), "Come back!");
  EXPECT_EQ(call.args[4].AsInt(), 3);
  // The text form names each argument's type beside its value, so a Bool can't be mistaken for an
  // Int when a failure is printed.
  EXPECT_EQ(call.ToString(),
            "CallStatic com.pallomir.LocalNotification.registNotification(string \"Come back!\", string "
            "\"Nibbleton\", string \"2024-01-01 20:00:00\", bool true, int 3) -> bool");
}

TEST(JavaHost, UnscriptedCallsAnswerTheNeutralValueOfTheirType) {
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost installed(host);
  JavaClass plugin(kPlugin);
  // The fallback is true and the result is false, which shows the host really answered. With false
  // as the fallback, a failed call would look the same.
  EXPECT_EQ(plugin.CallStatic(JavaType::Bool, "CanOpenURL", "https://x").AsBool(true), false);
  // The width of the C++ integer picks the type to compare with: int32_t stands for Int and
  // int64_t, below, for Long.
  EXPECT_EQ(plugin.CallStatic(JavaType::Int, "HasPermission", "p"), JavaValue(int32_t{0}));
  EXPECT_EQ(plugin.CallStatic(JavaType::Long, "getPSS"), JavaValue(int64_t{0}));
  EXPECT_EQ(plugin.CallStatic(JavaType::String, "name"), JavaValue(""));
  // Null here is a successful answer holding no object, the neutral value for Object.
  EXPECT_TRUE(plugin.CallStatic(JavaType::Object, "GetDeviceSize").isNull());
  EXPECT_EQ(plugin.CallStatic(JavaType::Void, "OpenURL", "https://x").type(), JavaType::Void);
  // Numbers convert between numeric types; other types fall back.
  host->Returns(kPlugin, "getPSS", int64_t{123456789012});
  // 123456789012 doesn't fit in 32 bits, so a cut to Int on the way would show. It is below 2^53,
  // so the double holds it exactly too.
  EXPECT_EQ(plugin.CallStatic(JavaType::Long, "getPSS").AsLong(), 123456789012);
  EXPECT_DOUBLE_EQ(plugin.CallStatic(JavaType::Long, "getPSS").AsDouble(), 123456789012.0);
  // A number isn't turned into text: asking a Long for a string gives the caller's fallback.
  EXPECT_EQ(plugin.CallStatic(JavaType::Long, "getPSS").AsString("none"), "none");
}

TEST(JavaHost, AHostErrorComesBackAsAJavaException) {
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost installed(host);
  host->Throws("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
               "java.io.IOException: Google Play services not available");
  // The empty JavaObject is passed as a null argument.
  JavaValue info = JavaClass("com.google.android.gms.ads.identifier.AdvertisingIdClient")
                       .CallStatic(JavaType::Object, "getAdvertisingIdInfo", JavaObject());
  EXPECT_TRUE(info.isException());
  EXPECT_FALSE(info.isNotOnAndroid());
  // The scripted text comes through unchanged, with nothing put in front of it, so callers can
  // match on the Java class name at its start.
  EXPECT_EQ(info.error(), "java.io.IOException: Google Play services not available");
  EXPECT_TRUE(info.AsObject().isNull());
  // Calling on the missing object is a null-pointer failure, not a crash.
  JavaValue id = info.AsObject().Call(JavaType::String, "getId");
  EXPECT_TRUE(id.isException());
  EXPECT_NE(id.error().find("NullPointerException"), std::string::npos);
}

TEST(JavaHost, InstanceChainsFieldsAndHandlesReleasedWithTheLastCopy) {
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost installed(host);
  // Scripts are keyed by class name, so the class given to each new object decides which scripts
  // answer the next call in the chain: Player leads to Activity, then PackageManager, then
  // PackageInfo. Fields such as currentActivity and versionName are scripted with Returns just as
  // methods are.
  host->Returns("org.nibbleton.runtime.Player", "currentActivity", host->NewObjectValue("android.app.Activity"));
  host->Returns("android.app.Activity", "getPackageName", "com.example.game");
  host->Returns("android.app.Activity", "getPackageManager", host->NewObjectValue("android.content.pm.PackageManager"));
  host->Returns("android.content.pm.PackageManager", "getPackageInfo", host->NewObjectValue("android.content.pm.PackageInfo"));
  host->Returns("android.content.pm.PackageInfo", "versionName", "1.4.2");
  // The scripts hold objects of their own. Later handle counts are compared with this number and
  // not with zero.
  const size_t scripted = host->LiveHandles();

  JavaObject activity =
      JavaClass("org.nibbleton.runtime.Player").GetStatic(JavaType::Object, "currentActivity").AsObject();
  ASSERT_FALSE(activity.isNull());
  std::string name = activity.Call(JavaType::String, "getPackageName").AsString();
  JavaObject info = activity.Call(JavaType::Object, "getPackageManager")
                        .AsObject()
                        .Call(JavaType::Object, "getPackageInfo", name, 0)
                        .AsObject();
  EXPECT_EQ(info.Get(JavaType::String, "versionName").AsString(), "1.4.2");
  auto calls = host->CallsTo("getPackageInfo");
  // The size has to be checked before the record is indexed, since an empty list has no first call
  // to read.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, JavaCall::Kind::Call);
  EXPECT_EQ(calls[0].args[0], JavaValue("com.example.game"));
  EXPECT_EQ(calls[0].args[1], JavaValue(0));

  // A constructed object is released when its last copy goes.
  int64_t handle = 0;
  {
    // New gives a real object without a script, unlike an unscripted Object call, which gives
    // null.
    JavaObject metrics = JavaClass("android.util.DisplayMetrics").New().AsObject();
    ASSERT_FALSE(metrics.isNull());
    // The number is kept apart because both objects that own the handle are gone when the release
    // is checked after the block.
    handle = metrics.handle();
    JavaObject copy = metrics;
    EXPECT_TRUE(metrics.Set("densityDpi", 480).ok());
    // The field was set through one copy and is read through the other: both name the same Java
    // object, so the value isn't tied to the C++ copy.
    EXPECT_EQ(copy.Get(JavaType::Int, "densityDpi").AsInt(), 480);
    EXPECT_EQ(host->LiveHandles(), scripted + 1);
    // This gives up only the share that metrics has. The handle goes back to the host when the
    // block ends and copy is destroyed.
    metrics.Release();
    auto releasedSoFar = host->Released();
    EXPECT_EQ(std::find(releasedSoFar.begin(), releasedSoFar.end(), handle), releasedSoFar.end());  // copy holds it
  }
  auto released = host->Released();
  EXPECT_NE(std::find(released.begin(), released.end(), handle), released.end());
  EXPECT_EQ(host->LiveHandles(), scripted);

  // A static field that has been set is remembered by the host and answers later reads, with no
  // Returns script.
  EXPECT_TRUE(JavaClass("x.Y").SetStatic("flag", true).ok());
  EXPECT_TRUE(JavaClass("x.Y").GetStatic(JavaType::Bool, "flag").AsBool());
}

TEST(JavaHost, AnObjectOutlivingItsHostAnswersNotOnAndroid) {
  // Declared outside the block so that it outlives both the installation and the local pointer to
  // the host. A later call through its old handle has to come back as a value and must not reach
  // for the host.
  JavaObject orphan;
  {
    auto host = RecordingJavaHost::Create();
    ScopedJavaHost installed(host);
    orphan = JavaClass("android.content.Intent").New().AsObject();
    ASSERT_FALSE(orphan.isNull());
  }
  EXPECT_TRUE(orphan.Call(JavaType::Void, "setType", "image/*").isNotOnAndroid());
}

TEST(JavaHost, AProxyIsCalledByNameFromTheHostsThread) {
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost installed(host);
  auto listener = std::make_shared<JavaProxy>("com.pallomir.pallomirext.NativeInterfaceListener");
  std::string label;
  std::thread::id calledOn;
  // The handler captures locals by reference and runs on another thread, so those locals have to
  // live until that thread is joined.
  listener->On("alertButtonClicked", [&](const JavaArgs& args) {
    label = args.at(0).AsString();
    calledOn = std::this_thread::get_id();
    return JavaValue();
  });
  // Invoke has to catch what a handler throws and give it back as an exception value. A C++
  // exception that leaves a std::thread ends the process.
  listener->On("showShareClosed", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("bad state"); });

  JavaClass plugin(kPlugin);
  // Passing the proxy as an argument is what makes the host keep it. Proxies() then hands it out
  // for calling back.
  plugin.CallStatic(JavaType::Void, "setListener", listener);
  plugin.CallStatic(JavaType::Void, "showAlert", "Title", "Message", "OK", "");
  ASSERT_EQ(host->Proxies().size(), 1u);
  EXPECT_EQ(host->Calls()[0].args[0].type(), JavaType::Proxy);
  auto proxy = host->Proxies()[0];
  EXPECT_EQ(proxy->interfaceName(), "com.pallomir.pallomirext.NativeInterfaceListener");

  JavaValue answer, missing, failed;
  std::thread::id hostThread;
  // The thread is joined in the same statement, so the writes to the captured locals are finished
  // before the checks below read them, and no lock is needed.
  std::thread([&] {
    hostThread = std::this_thread::get_id();
    answer = proxy->Invoke("alertButtonClicked", {JavaValue("OK")});
    missing = proxy->Invoke("takePhotoSucceeded", {JavaValue("/tmp/shot.png")});
    failed = proxy->Invoke("showShareClosed", {JavaValue(true)});
  }).join();
  EXPECT_TRUE(answer.ok());
  EXPECT_EQ(label, "OK");
  EXPECT_EQ(calledOn, hostThread);
  // A method without a handler gives an exception value that names the problem, not an empty
  // success. Implements lets callers ask beforehand.
  EXPECT_TRUE(missing.isException());
  EXPECT_NE(missing.error().find("NoSuchMethodError"), std::string::npos);
  EXPECT_TRUE(failed.isException());
  EXPECT_NE(failed.error().find("bad state"), std::string::npos);
  EXPECT_TRUE(listener->Implements("alertButtonClicked"));
  EXPECT_FALSE(listener->Implements("takePhotoSucceeded"));
}

}  // namespace

namespace {

// Replacing a script, a field or the call record that holds a Java object releases the object's
// handle, which calls back into the host: this must not deadlock.
TEST(JavaHost, ReplacingWhatHoldsAnObjectReleasesItWithoutDeadlock) {
  auto host = rt::android::RecordingJavaHost::Create();
  rt::android::ScopedJavaHost scoped(host);
  host->Returns("a.B", "get", host->NewObjectValue("a.Thing"));
  // The second script replaces the first, which was the last holder of a.Thing, so exactly one
  // handle is released here.
  host->Returns("a.B", "get", host->NewObjectValue("a.Other"));
  EXPECT_EQ(host->Released().size(), 1u);
  rt::android::JavaClass cls("a.B");
  cls.SetStatic("field", host->NewObjectValue("a.F1"));
  cls.SetStatic("field", host->NewObjectValue("a.F2"));
  // The record of the first SetStatic can still hold a.F1 after the field was replaced. Clearing
  // the calls lets it go, so a.Thing and a.F1 are both counted below, while a.F2 stays in the
  // field.
  host->ClearCalls();
  EXPECT_GE(host->Released().size(), 2u);
}

}  // namespace
