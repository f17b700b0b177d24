#pragma once
// Testing the consent panels by hand on a desktop: the environment variable NIB_COUNTRY (two letters,
// such as "DE" or "US") replaces the country the desktop host reports (the system locale's otherwise).
#include <string>
#include <string_view>

namespace CountryOverride {

// Two ASCII letters, upper-cased; empty for anything else.
std::string Normalise(std::string_view code);
// Applies NIB_COUNTRY when it is set and valid, off Android only; an invalid value is logged and ignored.
void ApplyFromEnvironment();

}  // namespace CountryOverride
