#pragma once
// The object the attribution library answers by name ("AppsFlyerTrackerCallbacks"): the install's
// conversion data (whose campaign becomes the analytics user property "c"), the attribution of an app
// opening, and the invite link. It lives across engine-scene loads. The conversion data names the
// install's source and identifiers, so the log shows only its length.
#include <string>

#include "runtime/Any.h"
#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"

namespace rt::ui {
class Text;
}

class AppsFlyerTrackerCallbacks : public rt::Behaviour {
  RT_COMPONENT(AppsFlyerTrackerCallbacks, rt::Behaviour, "AppsFlyerTrackerCallbacks")

 public:
  static constexpr std::size_t kMaxConversionBytes = 64 * 1024;
  static constexpr std::size_t kMaxCampaignBytes = 256;

  AppsFlyerTrackerCallbacks() = default;

  // The last invite link the library generated.
  static std::string inviteLink;
  // An on-screen text printCallback appends to (may be unset).
  rt::Ref<rt::ui::Text> callbacks;

  void didReceiveConversionData(const std::string& conversionData);
  void didReceiveConversionDataWithError(const std::string& error);
  void onAppOpenAttribution(const std::string& validateResult);
  void onAppOpenAttributionFailure(const std::string& error);
  void onInviteLinkGenerated(const std::string& link);
  void onInviteLinkGeneratedFail() {}
  void printCallback(const std::string& str);
  static rt::Routine CoInitCampaignNameForFirebase();

  void Awake() override;
  void Start() override;

  // The named operations as the library calls them (a text argument in an rt::Any).
  void OnConversionData(const rt::Any& a);
  void OnConversionDataError(const rt::Any& a);
  void OnAppOpenAttribution(const rt::Any& a);
  void OnAppOpenAttributionFailure(const rt::Any& a);
  void OnInviteLink(const rt::Any& a);
  void OnInviteLinkFail(const rt::Any&) { onInviteLinkGeneratedFail(); }
};
