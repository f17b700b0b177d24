#pragma once
// The EU start panel: the terms of service (required) and targeted advertising (optional), with the
// links to the terms, the privacy policy and the advertising partners.
#include <string>

#include "services/consent/ConsentPanel.h"

class ConsentEU : public ConsentStartPanel {
  RT_COMPONENT(ConsentEU, ConsentStartPanel, "ConsentEU")

 public:
  rt::Ref<rt::ui::Toggle> termsOfServiceToggle;
  rt::Ref<rt::ui::Toggle> targetingAdsToggle;
  rt::Ref<rt::ui::Text> termsOfServiceCompanyLabel;
  rt::Ref<rt::ui::Text> personalCompanyLabel;
  std::string termsOfServiceURL;
  std::string privacyPolicyURL;
  std::string advertisingPartnersURL;

  void Initialize(const QVConsentSetting& setting) override;
  void OnClickTermsOfSercvicesLink();
  void OnClickPrivacyPolicyLink();
  void OnClickAdvertisingNetworksAndTheirPartnersLink();
  void OnValueChangeTermsOfServiceToggle() { CheckToggleStatus(); }
  void OnValueChangeTargetingAdsToggle() { CheckToggleStatus(); }
  // The button looks active whenever it works: the terms alone are enough to start.
  void CheckToggleStatus() override;
  // With the terms on: stores the terms and the targeted-ads choice, then raises OnDidClickStartPlaying.
  void OnClickStartPlayingButton() override;
};
