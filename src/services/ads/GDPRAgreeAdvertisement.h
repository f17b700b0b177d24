#pragma once
// The advertising partners' consent hook, which the platform facade calls with every consent state.
// It only writes a line: consent reaches the ad network through the "npa" value of every ad request.
namespace Pallomir::GDPR::Promotion {

class GDPRAgreeAdvertisement {
 public:
  static void ConsentAgree(bool isAgreed);
  // Makes it the platform's hook (PlatformServices::ConsentAgree).
  static void Install();
};

}  // namespace Pallomir::GDPR::Promotion
