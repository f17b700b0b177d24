/*
 * Writes Android memory-trim callbacks to the log. StartReporting creates the one shared listener
 * and hands it to the application object; Java then calls back through the handler the constructor
 * registers, which ends in onTrimMemory. The reset drops the shared pointer, so StartReporting can
 * create a listener again.
 */
#include "framework/diagnostics/MemoryReporter.h"

#include "framework/platform/AndroidExt.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace Pallomir {

using rt::android::JavaType;

MemoryReporter::MemoryReporter() : JavaProxy("com.pallomir.pallomirext.MemoryListener") {
  On("onTrimMemory", [](const rt::android::JavaArgs& a) {
    // The argument count is checked first: a call with only a level, say 15, is logged as level 15
    // with pss 0.
    onTrimMemory(a.size() > 0 ? a[0].AsInt() : 0, a.size() > 1 ? a[1].AsInt() : 0);
    return rt::android::JavaValue();
  });
}

const bool MemoryReporter::kReset = rt::RegisterReset(rt::Layer::Framework, "MemoryReporter", [] { mr.reset(); });

void MemoryReporter::StartReporting() {
  if (mr) {
    rt::Log::Warning("MemoryReporter aleady running...");
    return;
  }
  mr = std::make_shared<MemoryReporter>();
  auto application = Native::AndroidExt::CurrentActivity().Call(JavaType::Object, "getApplication").AsObject();
  auto result = application.Call(JavaType::Void, "SetListener", std::shared_ptr<rt::android::JavaProxy>(mr));
  if (result.isException()) rt::Log::Error("MemoryReporter.StartReporting fail : " + result.error());
}

void MemoryReporter::onTrimMemory(int level, int pss) {
  rt::Log::Info("MemoryReporter.OnTrimMemory(" + std::to_string(level) + ") : " + std::to_string(pss) + "/" +
                std::to_string(rt::Application::systemMemorySize()) + "mb");
}

}  // namespace Pallomir
