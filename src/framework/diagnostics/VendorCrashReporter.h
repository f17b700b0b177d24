#pragma once
// Connects the logger's crash-reporter interface to the outside crash-reporting client. The client
// also picks up exceptions written to the engine log (failed assertions among them) as non-fatal
// errors, but only while reporting is allowed and the reporter is ready, as the logger's rule says.
#include "framework/diagnostics/ICrashReporter.h"

namespace Pallomir::Diagnostics {

class VendorCrashReporter final : public ICrashReporter {
 public:
  void Log(std::string_view line) override;
  void RecordException(std::string_view text) override;
  void SetUserId(std::string_view id) override;
  void SetCustomKey(std::string_view key, std::string_view value) override;

  // Installs the one instance as the logger's reporter and starts watching the engine log.
  static void Install();
  static void Uninstall();
};

}  // namespace Pallomir::Diagnostics
