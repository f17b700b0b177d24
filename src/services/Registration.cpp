#include "services/Registration.h"

#include "services/consent/ConsentLinks.h"
#include "services/consent/ConsentPrefabs.h"
#include "services/consent/CountryOverride.h"

void RegisterServicesLayer() {
  ConsentPrefabs::Register();
  ConsentLinks::InstallDesktopOpener();
  CountryOverride::ApplyFromEnvironment();
}
