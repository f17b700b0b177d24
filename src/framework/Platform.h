#pragma once
// The platform layer's consent and readiness state, as the logger and the services read it.
// Start-up (the consent gate, the analytics vendor's readiness check) writes it; everything else reads.
#include <atomic>
#include <string_view>

namespace Pallomir {

class Platform {
 public:
  // True when the device's country is one of the EU codes (exact, upper case).
  static bool IsEU();
  static bool IsEUCountry(std::string_view countryCode);

  // Reading migrates the older agreement keys ("GDPR_Agreed", "QV_TermsAgree") to "TOS_Agreed" once.
  static bool IsTOSAgreed();
  static void SetTOSAgreed(bool agreed);

  // Reporting to outside services is allowed outside the EU, or once the terms were agreed.
  static bool IsReportingAllowed() { return !IsEU() || IsTOSAgreed(); }

  // Set by the analytics vendor's readiness check on a worker thread: the result first, then finished.
  static bool CheckAndFixedFirebase() { return checkAndFixedFirebase_.load(std::memory_order_acquire); }
  static void SetCheckAndFixedFirebase(bool value) { checkAndFixedFirebase_.store(value, std::memory_order_release); }
  static bool FinishedCheckFirebase() { return finishedCheckFirebase_.load(std::memory_order_acquire); }
  static void SetFinishedCheckFirebase(bool value) { finishedCheckFirebase_.store(value, std::memory_order_release); }

 private:
  inline static std::atomic<bool> checkAndFixedFirebase_{false};
  inline static std::atomic<bool> finishedCheckFirebase_{false};
};

}  // namespace Pallomir
