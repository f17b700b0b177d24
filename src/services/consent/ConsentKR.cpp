/*
 * Ties the Korean panel's two toggles to its start button: Initialize clears both and fills in the
 * notice, CheckToggleStatus repaints the button at each change, and a press stores the agreement
 * only while both are on.
 */
#include "services/consent/ConsentKR.h"

#include "runtime/Prefs.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/QVConsentSetting.h"

void ConsentKR::Initialize(const QVConsentSetting& setting) {
  if (termsOfServiceToggle) termsOfServiceToggle->SetIsOnWithoutNotify(false);
  if (protectionPolicyToggle) protectionPolicyToggle->SetIsOnWithoutNotify(false);
  if (termsOfServicesLabel)
    termsOfServicesLabel->SetText(ConsentLinks::FormatText(
        termsOfServicesLabel->text(), {setting.companyDisplayName, setting.privacyPolicyURL,
                                       setting.emailAddressForCRM, setting.emailAddressForCRM}));
  FitLabel(termsOfServicesLabel.get());
}

void ConsentKR::CheckToggleStatus() {
  bool both = termsOfServiceToggle && termsOfServiceToggle->isOn() && protectionPolicyToggle && protectionPolicyToggle->isOn();
  SetButtonLook(both ? 1 : 0);
}

void ConsentKR::OnClickStartPlayingButton() {
  // Tested again here because the inactive look is only a sprite: the button still sends its
  // clicks, and Escape calls this too.
  if (!termsOfServiceToggle || !termsOfServiceToggle->isOn() || !protectionPolicyToggle || !protectionPolicyToggle->isOn())
    return;
  rt::Prefs::SetInt("QV_TermsAgree", 1);
  rt::Prefs::Save();
  OnDidClickStartPlaying.Invoke();
}
