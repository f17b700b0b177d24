#pragma once
// The Korean start panel: the terms of service and the collection of personal information, both
// required, under the company's notice with its privacy page and support address.
#include "services/consent/ConsentPanel.h"

class ConsentKR : public ConsentStartPanel {
  RT_COMPONENT(ConsentKR, ConsentStartPanel, "ConsentKR")

 public:
  rt::Ref<rt::ui::Toggle> termsOfServiceToggle;
  rt::Ref<rt::ui::Toggle> protectionPolicyToggle;
  rt::Ref<rt::ui::Text> termsOfServicesLabel;

  void Initialize(const QVConsentSetting& setting) override;
  void OnClickTermsOfServiceToggle() { CheckToggleStatus(); }
  void OnClickProtectionPolicyToggle() { CheckToggleStatus(); }
  void CheckToggleStatus() override;
  // With both toggles on: stores the older agreement key "QV_TermsAgree" = 1 (the next read of the
  // terms flag turns it into "TOS_Agreed"), then raises OnDidClickStartPlaying.
  void OnClickStartPlayingButton() override;
};
