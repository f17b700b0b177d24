#pragma once
// The start panel everywhere else: the terms of service (required) with the three links.
#include <string>

#include "services/consent/ConsentPanel.h"

class ConsentWorld : public ConsentStartPanel {
  RT_COMPONENT(ConsentWorld, ConsentStartPanel, "ConsentWorld")

 public:
  rt::Ref<rt::ui::Toggle> termsOfServiceToggle;
  rt::Ref<rt::ui::Text> termsOfServiceLabel;
  std::string termsOfServiceURL;
  std::string privacyPolicyURL;
  std::string advertisingPartnersURL;

  void Initialize(const QVConsentSetting& setting) override;
  void OnClickTermsOfSercvicesLink();
  void OnClickPrivacyPolicyLink();
  void OnClickAdvertisingNetworksAndTheirPartnersLink();
  void OnValueChangeTermsOfServiceToggle() { CheckToggleStatus(); }
  void CheckToggleStatus() override;
  // With the terms on: stores the terms (the targeted-ads flag is left alone) and raises the event.
  void OnClickStartPlayingButton() override;
};
