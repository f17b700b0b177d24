#pragma once
// The remote-configuration service's client: defaults, fetch, activate, values as text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// How an asynchronous task of a service ended.
enum class TaskOutcome { Completed, Faulted, Canceled };

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual void SetDefaults(const StringMap& defaults) = 0;
  // Fetches values older than the expiry (0: always); `done` runs once on the service's own thread.
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) = 0;
  // Makes the last fetched values current; false when there was nothing new.
  virtual bool ActivateFetched() = 0;
  // The current value of the key, else its default, else "".
  virtual std::string GetString(std::string_view key) = 0;
  virtual FetchStatus lastFetchStatus() = 0;
  virtual FetchFailureReason lastFetchFailureReason() = 0;
  // End of the current throttle period, milliseconds since the Unix epoch (0: none).
  virtual std::int64_t throttledEndTime() = 0;
};

}  // namespace rt::vendor
