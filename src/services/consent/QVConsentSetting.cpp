/*
 * Turns a parsed JSON settings object into the consent texts, reading each field through one
 * strict helper that gives an empty string for whatever it can't accept. DidFillEverything then
 * needs to test for emptiness alone.
 */
#include "services/consent/QVConsentSetting.h"

#include <nlohmann/json.hpp>

namespace {
std::string Field(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return {};
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return {};
  const auto& text = it->get_ref<const std::string&>();
  // The limit counts UTF-8 bytes, not characters, and an overlong text is dropped whole instead of
  // cut: 341 Hangul syllables of 3 bytes (1023) fit, 342 (1026) give an empty field.
  return text.size() <= QVConsentSetting::kMaxFieldBytes ? text : std::string();
}
}  // namespace

bool QVConsentSetting::DidFillEverything() const {
  return !companyDisplayName.empty() && !termsOfServiceURL.empty() && !privacyPolicyURL.empty() &&
         !advertisingPartnersURL.empty() && !emailAddressForCRM.empty();
}

QVConsentSetting QVConsentSetting::FromJson(const nlohmann::json& json) {
  QVConsentSetting s;
  s.companyDisplayName = Field(json, "companyDisplayName");
  s.termsOfServiceURL = Field(json, "termsOfServiceURL");
  s.privacyPolicyURL = Field(json, "privacyPolicyURL");
  s.advertisingPartnersURL = Field(json, "advertisingPartnersURL");
  s.emailAddressForCRM = Field(json, "emailAddressForCRM");
  return s;
}
