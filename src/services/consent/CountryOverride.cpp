/*
 * Lets an environment variable pick the country on a desktop: the value is checked and
 * upper-cased, then handed to the native layer in an object that overrides just the locale it
 * reports. It has to run before QVConsent::Begin reads the locale to affect the choice of panel;
 * with "kr" the gate shows the Korean one.
 */
#include "services/consent/CountryOverride.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "framework/platform/NativeExt.h"
#include "framework/platform/NativeInterface.h"
#include "runtime/Log.h"
#include "runtime/android/Java.h"

namespace CountryOverride {
namespace {
class CountryExt final : public Pallomir::Native::DummyExt {
 public:
  explicit CountryExt(std::string country) : country_(std::move(country)) {}
  std::string GetCurrentLocaleID() override { return country_; }

 private:
  std::string country_;
};
}  // namespace

std::string Normalise(std::string_view code) {
  if (code.size() != 2) return {};
  std::string out;
  for (char c : code) {
    // The casts keep negative char values out of isalpha and toupper, where they are undefined,
    // and the 0x7f test drops letters a locale may add beyond ASCII. So "de" gives "DE", while
    // "D1" gives an empty string.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 0x7f) return {};
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

void ApplyFromEnvironment() {
  const char* value = std::getenv("NIB_COUNTRY");
  if (!value || !*value || rt::android::IsAndroid()) return;
  std::string country = Normalise(value);
  if (country.empty()) {
    rt::Log::Warning("CountryOverride : NIB_COUNTRY is not a two-letter country code; ignored");
    return;
  }
  rt::Log::Info("CountryOverride : the country is " + country + " (NIB_COUNTRY)");
  Pallomir::NativeInterface::SetExt(std::make_shared<CountryExt>(country));
}

}  // namespace CountryOverride
