#pragma once
// A clean engine world and a fresh framework state per test: no task runner, no logger start, an
// empty preference store, the desktop host, consent and readiness flags off.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/diagnostics/ICrashReporter.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "framework/diagnostics/TraceListener.h"
#include "runtime/Prefs.h"
#include "runtime/RuntimeFixture.h"

// A host answering a chosen country and advertising id.
struct FakeExt : Pallomir::Native::NativeExt {
  std::string country = "KR";
  std::string adid = "empty";
  std::string GetCurrentLocaleID() override { return country; }
  std::string GetBundleVersion() override { return "2.3.4"; }
  std::string GetBundleIdentifier() override { return "com.pallomir.nibbleton"; }
  std::string AdvertiserIdentifier() override { return adid; }
};

// Records what reaches the crash reporter (lines may come from any thread).
struct RecordingCrashReporter : Pallomir::Diagnostics::ICrashReporter {
  mutable std::mutex mutex;
  std::vector<std::string> lines, exceptions;
  std::string userId;
  std::vector<std::pair<std::string, std::string>> keys;
  void Log(std::string_view l) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(l);
  }
  void RecordException(std::string_view t) override {
    std::lock_guard lock(mutex);
    exceptions.emplace_back(t);
  }
  void SetUserId(std::string_view id) override {
    std::lock_guard lock(mutex);
    userId = id;
  }
  void SetCustomKey(std::string_view k, std::string_view v) override {
    std::lock_guard lock(mutex);
    keys.emplace_back(k, v);
  }
  size_t Received() const {
    std::lock_guard lock(mutex);
    return lines.size() + exceptions.size() + keys.size() + (userId.empty() ? 0 : 1);
  }
};

// The runtime's and the framework's state start clean through rt::ResetAll (the RuntimeTest fixture).
class FrameworkTest : public RuntimeTest {
 protected:
  void UseCountry(std::string country) {
    auto e = std::make_shared<FakeExt>();
    e->country = std::move(country);
    ext = e;
    Pallomir::NativeInterface::SetExt(e);
  }

  std::shared_ptr<FakeExt> ext;
};
