#pragma once
// What the screen manager asks of the ad facade about interstitials. The ad services, built in a later
// layer, install their facade through ScreenServices::SetInterstitialAds; until then the inert default
// answers "no interstitial" to every question.
#include <functional>
#include <string>

class IInterstitialAds {
 public:
  virtual ~IInterstitialAds() = default;
  // Whether an interstitial would show now at the zone of a screen or popup name, entering or leaving
  // it. The check may have effects of its own (a one-time skip is used up by it), so ask only when the
  // answer is used.
  virtual bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) = 0;
  // Whether the ad configuration exists and has an interstitial zone for that name and direction.
  virtual bool HasInterstitialZone(const std::string& name, bool isEnter) = 0;
  // Shows the interstitial (locking the screens while it shows) and calls onClose exactly once: false
  // on the next frame when none could be shown, else with the ad's outcome when it closes.
  virtual void ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) = 0;
  // The same for a caller that has just been told yes for this zone and direction: the check is not
  // asked again, so one decision uses a one-time skip at most once.
  virtual void ShowCheckedInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) {
    ShowInterstitial(zone, isEnter, std::move(onClose));
  }
};
