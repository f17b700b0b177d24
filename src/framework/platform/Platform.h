#pragma once
// The static platform facade: the start-up sequence, the consent flags and the EU test, recover points,
// the analytics readiness flags the logger and the control center read, null-safe callbacks and a
// message broadcast to every root object.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Any.h"

namespace rt {
class GameObject;
}
class PlatformContext;

namespace Pallomir {

class Platform {
 public:
  // The member names are the preference keys; stored as "yes" or "no".
  enum class CONSENT { TOS_Agreed = 0, Targeting_Ads_Agreed = 1 };
  // Older integer keys, 1 meaning agreed.
  enum class CONSENT_DEPRECATED { GDPR_Agreed = 0, QV_TermsAgree = 1 };
  static const char* Name(CONSENT type);

  // The start-up sequence; called once by the application root.
  static void Init();
  static void InitConsent();

  // True when the device's country is one of the EU codes (exact, upper case).
  static bool IsEU();
  static bool IsEUCountry(std::string_view countryCode);

  // Reading migrates the older agreement keys ("GDPR_Agreed", "QV_TermsAgree") to "TOS_Agreed" once.
  static bool IsTOSAgreed();
  static void SetTOSAgreed(bool agreed) { SetConsentAgree(CONSENT::TOS_Agreed, agreed); }
  static bool IsTargetingAdsAgreed() { return GetConsentAgree(CONSENT::Targeting_Ads_Agreed); }
  static void SetTargetingAdsAgreed(bool agreed) { SetConsentAgree(CONSENT::Targeting_Ads_Agreed, agreed); }
  static bool GetConsentAgree(CONSENT type);
  static void SetConsentAgree(CONSENT type, bool isAgree);
  static void PlatformModulesGDPRStateChange(bool isAgreed);

  // Reporting to outside services is allowed outside the EU, or once the terms were agreed.
  static bool IsReportingAllowed() { return !IsEU() || IsTOSAgreed(); }

  // Names the trip out of the application the game itself starts; the next pause and resume are then
  // not ordinary ones. An empty name sets nothing (a warning is logged).
  static void SetRecoverPoint(std::string name);
  static PlatformContext* Info();
  static rt::GameObject* Holder();

  // Set by the analytics vendor's readiness check on a worker thread: the result first, then finished.
  static bool CheckAndFixedFirebase() { return checkAndFixedFirebase_.load(std::memory_order_acquire); }
  static void SetCheckAndFixedFirebase(bool value) { checkAndFixedFirebase_.store(value, std::memory_order_release); }
  static bool FinishedCheckFirebase() { return finishedCheckFirebase_.load(std::memory_order_acquire); }
  static void SetFinishedCheckFirebase(bool value) { finishedCheckFirebase_.store(value, std::memory_order_release); }
  static std::string FirebaseDeviceToken();

  static void SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                          const std::optional<std::string>& negativeButton, std::function<void(bool)> callback);

  template <class F, class... P>
  static void SafeCallback(const F& callback, P&&... params) {
    if (callback) callback(std::forward<P>(params)...);
  }

  // Sends the message to every component of every active root object and its active descendants; a
  // component without a handler of that name is skipped.
  static void BroadcastMessage(std::string_view msg, const rt::Any& param);

  // The push-messaging service's token event; may arrive on the service's own thread.
  static void OnFIRTokenReceived(const std::string& token);

  // A secret or personal text as logs may show it: its length, no character of it.
  static std::string Masked(std::string_view secret);

  // rt::ResetAll: Readiness, token and the subscriptions back to their start (tests).
  static const bool kReset;

 private:
  // Defined beside the reset (Platform.cpp), so whoever reads them links the reset too.
  static std::atomic<bool> checkAndFixedFirebase_;
  static std::atomic<bool> finishedCheckFirebase_;
};

}  // namespace Pallomir
