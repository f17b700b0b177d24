#pragma once
// The targeted-ads opt-out panel the settings open: one toggle that stores the choice at every change,
// the links to the advertising partners and (the "here" link) the privacy policy, and Save, which only
// closes the panel.
#include <string>

#include "services/consent/ConsentPanel.h"

class ConsentTargetingAds : public ConsentPanel {
  RT_COMPONENT(ConsentTargetingAds, ConsentPanel, "ConsentTargetingAds")

 public:
  ~ConsentTargetingAds() override;

  rt::ui::Event<> OnDidClickSave;
  rt::Ref<rt::ui::Toggle> targetingAdsToggle;
  rt::Ref<rt::ui::Text> termsOfServiceLabel;
  std::string advertisingPartnersURL;
  std::string privacyPolicyURL;

  void Initialize(const QVConsentSetting& setting) override;
  // Makes sure an event system exists, puts the toggle at the stored choice and activates the panel.
  void Show() override;
  void OnClickAdvertisingNetworksAndTheirPartnersLink();
  void OnClickHereLink();
  void OnClickTargetingAdsToggle(rt::ui::Toggle* toggle);
  void OnClickSaveButton() { OnDidClickSave.Invoke(); }

 protected:
  void OnEscape() override { OnClickSaveButton(); }
};
