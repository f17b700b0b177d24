#pragma once
// The analytics service's client, with the readiness check of its application instance.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt::vendor {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// Event parameters in the order given: ("v1", "hammer"), ...
using EventParameters = std::vector<std::pair<std::string, std::string>>;

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Starts the dependency check and returns at once; `continuation` runs once, on the service's own
  // thread, with the result.
  virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  // Makes sure the default application instance exists (after a successful check).
  virtual void EnsureDefaultApp() = 0;
  virtual void DisposeDefaultApp() = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name, const EventParameters& parameters) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

}  // namespace rt::vendor
