/*
 * Makes the Java shared-data singleton on first use, keeps its handle in a static field and
 * initialises it with the application context. The handle and pubId are shared state, which the
 * registered reset empties so that the next Instance() call starts over.
 */
#include "framework/platform/SharedData.h"

#include "framework/platform/AndroidExt.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace QVCommon {

using rt::android::JavaType;

// The plugin object belongs to the host that made it.
const bool SharedDataAndroid::kReset = rt::RegisterReset(rt::Layer::Framework, "SharedData", [] {
  sharedObject = {};
  pubId.clear();
});

rt::android::JavaObject SharedDataAndroid::Instance() {
  // While the handle is empty, each call tries the whole creation again.
  if (sharedObject) return sharedObject;
  auto made = rt::android::JavaClass("com.pallomir.common.SharedData").CallStatic(JavaType::Object, "getInstance");
  if (made.isException()) rt::Log::Error("SharedDataAndroid.Instance fail : " + made.error());
  sharedObject = made.AsObject();
  // PubId() returns an empty string until Instance() has got this far.
  pubId = rt::Application::companyName();
  if (sharedObject) {
    auto context = Pallomir::Native::AndroidExt::CurrentActivity().Call(JavaType::Object, "getApplicationContext");
    auto done = sharedObject.Call(JavaType::Void, "Inititialize", context.AsObject());
    if (done.isException()) rt::Log::Error("SharedDataAndroid.Instance fail : " + done.error());
  }
  return sharedObject;
}

}  // namespace QVCommon
