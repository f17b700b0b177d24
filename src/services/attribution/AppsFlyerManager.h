#pragma once
// Install attribution through the attribution service's client. The component on the platform module
// object starts the library once per run, for a player outside the EU or one who accepted the terms,
// and registers itself (Pallomir::Context::AppsFlyerHelper) so that every consent change switches
// tracking on or off. At every start it also reads the stored targeted-ads decision: a player who
// declined is not tracked, whether or not a flag was written in this run.
//
// Rich events go through TrackRichEvent: sent while tracking is on, dropped otherwise. The play
// screen's once-per-installation events go through TrackRichEventOncePerInstall: each is sent once, and
// one raised while tracking is not allowed waits (stored) until it is.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/vendor/Event.h"

class AppsFlyerManager : public rt::Behaviour {
  RT_COMPONENT(AppsFlyerManager, rt::Behaviour, "AppsFlyerManager")

 public:
  static constexpr const char* kCallbackObject = "AppsFlyerTrackerCallbacks";
  static constexpr const char* kHeldKey = "AppsFlyer.HeldEvents";

  AppsFlyerManager() = default;

  // The developer key and the app id (from the settings asset "ServiceKeys" when the component wakes).
  std::string AppKey;
  std::string AppID;
  bool _isInitialized = false;

  // "none" until the install's conversion data arrives; then "organic" or the campaign.
  static const std::string& CampaignName();
  static void SetCampaignName(std::string name);

  // The registered manager, or null.
  static AppsFlyerManager* Get();
  // Whether rich events are sent now: a manager registered and started, tracking on.
  static bool IsTracking();

  void Awake() override;
  void Initialize();
  void TrackingONOFF(bool turnOff);

  static void TrackRichEvent(const std::string& name, const rt::vendor::StringMap& values);
  // When the integer preference named eventName is 0: sets it to 1 and sends {eventName: type} once.
  static void TrackRichEventOncePerInstall(const std::string& eventName, const std::string& type);

  static void Clear();

 private:
  // The stored decision says no targeted tracking: "no", or an EU player without "yes".
  static bool DeclinedTargeting();
  static void SendHeldEvents();
  bool tracking_ = false;
};
