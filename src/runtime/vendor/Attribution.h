#pragma once
// The install-attribution service's client. It answers the way its library does: by calling named
// operations (SendMessage with a text argument) on a callback object found by name, on the main thread.
#include <string>
#include <string_view>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void SetAppInviteOneLinkId(std::string_view id) = 0;
  virtual void SetAppId(std::string_view appId) = 0;
  virtual void SetDevKey(std::string_view devKey) = 0;
  virtual void SetCollectDeviceId(bool collect) = 0;
  virtual void SetCustomerUserId(std::string_view id) = 0;
  // Starts tracking; answers go to the object named `callbackObject`.
  virtual void Start(std::string_view devKey, std::string_view callbackObject) = 0;
  // Delivers the install's conversion data as JSON text to "didReceiveConversionData", or an error
  // text to "didReceiveConversionDataWithError".
  virtual void GetConversionData(std::string_view callbackObject) = 0;
  // Answers "onInviteLinkGenerated" with the link, or "onInviteLinkGeneratedFail".
  virtual void GenerateUserInviteLink(const StringMap& parameters, std::string_view callbackObject) = 0;
  virtual void StopTracking(bool stop) = 0;
  virtual std::string GetDeviceId() = 0;
  virtual void TrackRichEvent(std::string_view name, const StringMap& values) = 0;
  virtual void UpdateUninstallToken(std::string_view token) = 0;
};

}  // namespace rt::vendor
