#pragma once
// The crash-reporting service as the logger uses it. The vendor seam implements it; until one is
// installed every call goes to a reporter that does nothing.
#include <string_view>

namespace Pallomir::Diagnostics {

class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  virtual void Log(std::string_view line) = 0;
  // A non-fatal error. Exceptions written to the engine log reach the service on the vendor's side.
  virtual void RecordException(std::string_view text) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
};

class NullCrashReporter final : public ICrashReporter {
 public:
  void Log(std::string_view) override {}
  void RecordException(std::string_view) override {}
  void SetUserId(std::string_view) override {}
  void SetCustomKey(std::string_view, std::string_view) override {}
};

class CrashReporter {
 public:
  // The reporter in use; never null. Lines may be logged from any thread, so it is read atomically.
  static ICrashReporter& Get();
  // The caller keeps the reporter alive while it is installed; null restores the one doing nothing.
  static void Set(ICrashReporter* reporter);
};

}  // namespace Pallomir::Diagnostics
