#pragma once
// The crash-reporting service's client.
#include <string_view>

namespace rt::vendor {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  // A line kept with the next report.
  virtual void AddLog(std::string_view message) = 0;
  // A caught exception reported without ending the program.
  virtual void ReportNonFatal(std::string_view type, std::string_view message, std::string_view stack) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
};

}  // namespace rt::vendor
