/*
 * Answers the consent questions from the stored preferences and the device's country. Agreement is
 * read from one text key, after either of two older integer keys has been carried over to it.
 */
#include "framework/Platform.h"

#include <algorithm>
#include <array>

#include "framework/NativeInterface.h"
#include "runtime/Prefs.h"

namespace Pallomir {

namespace {
constexpr std::array<std::string_view, 28> kEUCountries = {
    "BE", "FR", "IT", "LU", "NL", "DE", "DK", "IE", "GB", "GR", "PT", "ES", "AT", "FI",
    "SE", "HU", "CY", "CZ", "EE", "LV", "LT", "MT", "PL", "SK", "SI", "BG", "RO", "HR"};
constexpr std::string_view kTOSAgreed = "TOS_Agreed";
}  // namespace

bool Platform::IsEUCountry(std::string_view countryCode) {
  // The match is case-sensitive: "FR" is found, while "fr" and an empty code are not.
  return std::find(kEUCountries.begin(), kEUCountries.end(), countryCode) != kEUCountries.end();
}

bool Platform::IsEU() { return IsEUCountry(NativeInterface::GetCurrentLocaleID()); }

bool Platform::IsTOSAgreed() {
  // Either key alone is enough; the other is then set to 1 as well.
  if (rt::Prefs::GetInt("GDPR_Agreed") == 1 || rt::Prefs::GetInt("QV_TermsAgree") == 1) {
    // Skipped once the text key says "yes", so later reads write and save nothing.
    if (rt::Prefs::GetString(kTOSAgreed) != "yes") {
      rt::Prefs::SetString(kTOSAgreed, "yes");
      rt::Prefs::SetInt("GDPR_Agreed", 1);
      rt::Prefs::SetInt("QV_TermsAgree", 1);
      rt::Prefs::Save();
    }
  }
  return rt::Prefs::GetString(kTOSAgreed) == "yes";
}

void Platform::SetTOSAgreed(bool agreed) {
  rt::Prefs::SetString(kTOSAgreed, agreed ? "yes" : "no");
  rt::Prefs::Save();
}

}  // namespace Pallomir
