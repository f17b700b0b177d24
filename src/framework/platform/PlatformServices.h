#pragma once
// What the platform layer asks of the services built above it (ads, attribution, the support desk, the
// tracker, the advertising partners' consent hook). Their components set these hooks when they wake; an
// unset hook is a missing component. The tracker and the consent hook have working forms of their own
// until then.
#include <functional>
#include <string>
#include <vector>

namespace Pallomir {

struct PlatformServices {
  // GDPRAgreeAdvertisement.ConsentAgree. Until set: a debug line with the flag.
  static std::function<void(bool isAgreed)> ConsentAgree;
  // VORLULight.logEvent / VORLUHelper.logEvent: a tracker event with positional values. Until set: the
  // analytics event helper's rule (dropped in the EU without consent; "." becomes "_"; values "v1"...).
  static std::function<void(const std::string& name, const std::vector<std::string>& values)> LogEvent;
  // AppsFlyerManager.TrackingONOFF, set while an attribution component is registered.
  static std::function<void(bool turnOff)> TrackingONOFF;
  // HelpShiftManager.RegisterToken, set while a support-desk component is registered.
  static std::function<void(const std::string& token)> RegisterToken;
  // The ad facade (AdManager), set while one is registered: its VideoAdShown flag and its interstitials.
  static std::function<bool()> VideoAdShown;
  static std::function<void(bool)> SetVideoAdShown;
  static std::function<void(const std::string& zone, bool isEnter)> ShowInterstitial;

  static void CallConsentAgree(bool isAgreed);
  static void CallLogEvent(const std::string& name, const std::vector<std::string>& values);
  static bool HasAdFacade() { return static_cast<bool>(ShowInterstitial); }
  // All hooks unset (tests).
  static void Reset();
};

}  // namespace Pallomir
