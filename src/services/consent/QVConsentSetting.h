#pragma once
// The texts and links the consent panels show: the company's name, the pages of the terms of service,
// the privacy policy and the advertising partners, and the support address of the Korean panel. Read
// from the settings asset "QVConsentSetting"; every field is required.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct QVConsentSetting {
  // A field longer than this is refused like a missing one: it would not fit a panel anyway.
  static constexpr std::size_t kMaxFieldBytes = 1024;

  std::string companyDisplayName;
  std::string termsOfServiceURL;
  std::string privacyPolicyURL;
  std::string advertisingPartnersURL;
  std::string emailAddressForCRM;

  // Whether all five fields hold a text.
  bool DidFillEverything() const;
  // Reads the fields it finds; a missing field, or one that is not a text or too long, stays empty.
  static QVConsentSetting FromJson(const nlohmann::json& json);
};
