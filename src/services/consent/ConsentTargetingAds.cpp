/*
 * Keeps the toggle and the stored ads choice the same: Show reads the choice from Platform, and
 * each change of the toggle writes it back at once, so nothing is left for Save to store.
 * Initialize has to come before a link is clicked, as it copies the links' addresses.
 */
#include "services/consent/ConsentTargetingAds.h"

#include "framework/platform/Platform.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/QVConsentSetting.h"

ConsentTargetingAds::~ConsentTargetingAds() = default;

void ConsentTargetingAds::Initialize(const QVConsentSetting& setting) {
  advertisingPartnersURL = setting.advertisingPartnersURL;
  privacyPolicyURL = setting.privacyPolicyURL;
  // The label's own text is the format: once {0} is filled, a later call finds no placeholder and
  // keeps the first company name.
  if (termsOfServiceLabel)
    termsOfServiceLabel->SetText(ConsentLinks::FormatText(termsOfServiceLabel->text(), {setting.companyDisplayName}));
  FitLabel(termsOfServiceLabel.get());
}

void ConsentTargetingAds::Show() {
  if (!rt::ui::EventSystem::current()) rt::Instantiate("EventSystem");
  // The stored choice, without counting it as a change of the player's.
  if (targetingAdsToggle) targetingAdsToggle->SetIsOnWithoutNotify(Pallomir::Platform::IsTargetingAdsAgreed());
  gameObject()->SetActive(true);
}

void ConsentTargetingAds::OnClickAdvertisingNetworksAndTheirPartnersLink() {
  ConsentLinks::Open("ConsentTargetingAds.OnClickAdvertisingNetworksAndTheirPartnersLink", advertisingPartnersURL);
}
void ConsentTargetingAds::OnClickHereLink() { ConsentLinks::Open("ConsentTargetingAds.OnClickHereLink", privacyPolicyURL); }

void ConsentTargetingAds::OnClickTargetingAdsToggle(rt::ui::Toggle* toggle) {
  if (toggle) Pallomir::Platform::SetTargetingAdsAgreed(toggle->isOn());
}
