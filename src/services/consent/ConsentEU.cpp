/*
 * Runs the consent panel: Initialize switches both choices off and fills in links and company
 * name, the link handlers open the pages, and the start button stores the answers and notifies its
 * listeners.
 */
#include "services/consent/ConsentEU.h"

#include "framework/platform/Platform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/QVConsentSetting.h"

void ConsentEU::Initialize(const QVConsentSetting& setting) {
  // Switched without notice, so the toggles' listeners do not run during setup; the button look is
  // set directly instead.
  if (termsOfServiceToggle) termsOfServiceToggle->SetIsOnWithoutNotify(false);
  if (targetingAdsToggle) targetingAdsToggle->SetIsOnWithoutNotify(false);
  SetButtonLook(0);
  termsOfServiceURL = setting.termsOfServiceURL;
  privacyPolicyURL = setting.privacyPolicyURL;
  advertisingPartnersURL = setting.advertisingPartnersURL;
  for (rt::ui::Text* label : {termsOfServiceCompanyLabel.get(), personalCompanyLabel.get()})
    if (label) {
      // The label's own text is the pattern and the company name its argument; fitting comes
      // after, because the text has changed.
      label->SetText(ConsentLinks::FormatText(label->text(), {setting.companyDisplayName}));
      FitLabel(label);
    }
}

void ConsentEU::OnClickTermsOfSercvicesLink() { ConsentLinks::Open("ConsentEU.OnClickTermsOfSercvicesLink", termsOfServiceURL); }
void ConsentEU::OnClickPrivacyPolicyLink() { ConsentLinks::Open("ConsentEU.OnClickPrivacyPolicyLink", privacyPolicyURL); }
void ConsentEU::OnClickAdvertisingNetworksAndTheirPartnersLink() {
  ConsentLinks::Open("ConsentEU.OnClickAdvertisingNetworksAndTheirPartnersLink", advertisingPartnersURL);
}

void ConsentEU::CheckToggleStatus() { SetButtonLook(termsOfServiceToggle && termsOfServiceToggle->isOn() ? 1 : 0); }

void ConsentEU::OnClickStartPlayingButton() {
  if (!termsOfServiceToggle || !termsOfServiceToggle->isOn()) return;
  // Both answers are stored before the event, so its listeners can read them. A missing targeting
  // toggle counts as refused.
  Pallomir::Platform::SetTOSAgreed(true);
  Pallomir::Platform::SetTargetingAdsAgreed(targetingAdsToggle && targetingAdsToggle->isOn());
  OnDidClickStartPlaying.Invoke();
}
