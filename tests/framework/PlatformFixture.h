/*
 * Puts the platform layer's surroundings under a test's control: native answers, alerts, locale
 * variables, the application context and the clock. PlatformTest installs a fresh TestExt in
 * NativeInterface before each test and keeps it in host, through which a test changes answers and
 * reads what was recorded. Alerts wait in a list until Press runs the callback of the oldest.
 * NativeInterface keeps the first country that is not empty, so a test that changes it later calls
 * SetExt again.
 */
#pragma once
// The platform layer's tests: a desktop host with settable answers (the state starts clean through
// rt::ResetAll, like every test's).
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/platform/Context.h"
#include "framework/platform/ControlCenter.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/diagnostics/MemoryReporter.h"
#include "framework/platform/Module.h"
#include "framework/platform/NativeExt.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/data/DateTime.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/Services.h"

// Sets (or, for nullptr, unsets) the locale variables for one test and puts the old values back.
class ScopedLocaleEnv {
 public:
  // The arguments come in the order of kNames, and saved_ uses the same index.
  ScopedLocaleEnv(const char* all, const char* messages, const char* lang) {
    const char* values[] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kNames[i]);
      // The old value is copied because setenv may invalidate the pointer from getenv. The
      // optional tells an unset variable from an empty one, so the destructor can restore either.
      saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
      if (values[i])
        ::setenv(kNames[i], values[i], 1);
      else
        ::unsetenv(kNames[i]);
    }
  }
  ~ScopedLocaleEnv() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

// The desktop answers, with the identity, alerts and shares under the test's control.
struct TestExt : Pallomir::Native::DummyExt {
  std::string country = "KR";
  std::string version = "1.0.0";
  std::string identifier = "com.maker.puzzle";
  std::string adid = "empty";
  // Counts the questions, which lets a test prove that an answer was kept and not asked for again.
  int localeAsked = 0;
  // An alert without a negative text has one button; ShowAlert records every alert that way.
  struct Alert {
    std::string title, message, positive;
    std::optional<std::string> negative;
    Pallomir::Native::BoolCallback callback;
  };
  std::vector<Alert> alerts;
  std::string GetCurrentLocaleID() override {
    ++localeAsked;
    return country;
  }
  std::string GetBundleVersion() override { return version; }
  std::string GetBundleIdentifier() override { return identifier; }
  std::string AdvertiserIdentifier() override { return adid; }
  void ShowAlert(const std::string& t, const std::string& m, const std::string& p,
                 Pallomir::Native::BoolCallback cb) override {
    alerts.push_back({t, m, p, std::nullopt, std::move(cb)});
  }
  void SystemAlert(const std::string& t, const std::string& m, const std::string& p,
                   const std::optional<std::string>& n, Pallomir::Native::BoolCallback cb) override {
    alerts.push_back({t, m, p, n, std::move(cb)});
  }
  // Presses the button of the oldest open alert.
  void Press(bool positive) {
    // A failed ASSERT leaves only Press, not the test that called it.
    ASSERT_FALSE(alerts.empty());
    // The alert leaves the list before its callback runs, so the callback may open another alert
    // without disturbing this one.
    auto a = std::move(alerts.front());
    alerts.erase(alerts.begin());
    if (a.callback) a.callback(positive);
  }
};

class PlatformTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    host = std::make_shared<TestExt>();
    Pallomir::NativeInterface::SetExt(host);
  }
  // A registered application context on an object of its own.
  PlatformContext* MakeContext(std::string appID = "nibbleton") {
    PlatformContext* pc = nullptr;
    // The appID is set before the component wakes, because waking already uses it for the start-up
    // banner.
    rt::BuildThenWake([&] {
      pc = rt::GameObject::Create("context")->AddComponent<PlatformContext>();
      pc->appID = std::move(appID);
    });
    return pc;
  }
  static void PinUtc(int y, int mo, int d, int h, int mi, int s = 0) {
    // The pinned time is UTC, so the stamps a test expects do not depend on the machine's time
    // zone.
    rt::data::DateTime::SetUtcNowOverride(rt::data::DateTime::FromParts(y, mo, d, h, mi, s, 0, rt::data::DateTimeKind::Utc));
  }

  std::shared_ptr<TestExt> host;
};
