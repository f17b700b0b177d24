/*
 * Runs the start panel that asks for a single consent: Initialize fills it from the settings with
 * the toggle off, a toggle change restyles the start button, and a click with the toggle on stores
 * the agreement and raises the event that QVConsent waits for.
 */
#include "services/consent/ConsentWorld.h"

#include "framework/platform/Platform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/QVConsentSetting.h"

void ConsentWorld::Initialize(const QVConsentSetting& setting) {
  if (termsOfServiceToggle) termsOfServiceToggle->SetIsOnWithoutNotify(false);
  SetButtonLook(0);
  termsOfServiceURL = setting.termsOfServiceURL;
  privacyPolicyURL = setting.privacyPolicyURL;
  advertisingPartnersURL = setting.advertisingPartnersURL;
  // The label's own text is the pattern, so this works once per label: a second call would format
  // text that already has the company name in place.
  if (termsOfServiceLabel)
    termsOfServiceLabel->SetText(ConsentLinks::FormatText(termsOfServiceLabel->text(), {setting.companyDisplayName}));
  FitLabel(termsOfServiceLabel.get());
}

void ConsentWorld::OnClickTermsOfSercvicesLink() {
  ConsentLinks::Open("ConsentWorld.OnClickTermsOfSercvicesLink", termsOfServiceURL);
}
void ConsentWorld::OnClickPrivacyPolicyLink() { ConsentLinks::Open("ConsentWorld.OnClickPrivacyPolicyLink", privacyPolicyURL); }
void ConsentWorld::OnClickAdvertisingNetworksAndTheirPartnersLink() {
  ConsentLinks::Open("ConsentWorld.OnClickAdvertisingNetworksAndTheirPartnersLink", advertisingPartnersURL);
}

void ConsentWorld::CheckToggleStatus() { SetButtonLook(termsOfServiceToggle && termsOfServiceToggle->isOn() ? 1 : 0); }

void ConsentWorld::OnClickStartPlayingButton() {
  if (!termsOfServiceToggle || !termsOfServiceToggle->isOn()) return;
  // Stored before the event, because its listener finishes the gate and runs the caller's
  // callback.
  Pallomir::Platform::SetTOSAgreed(true);
  OnDidClickStartPlaying.Invoke();
}
