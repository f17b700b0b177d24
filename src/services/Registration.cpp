#include "services/Registration.h"

#include "framework/platform/Module.h"
#include "runtime/GameObject.h"
#include "services/ads/AdManager.h"
#include "services/ads/GDPRAgreeAdvertisement.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/attribution/HelpShiftManager.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/ConsentPrefabs.h"
#include "services/consent/CountryOverride.h"

namespace {
// The module object's parts are kept for the whole process (the template is rebuilt per run or test
// from them), so they are added once.
void AddModuleParts() {
  static bool added = false;
  if (added) return;
  added = true;
  Pallomir::Module::AddTemplatePart([](rt::GameObject& module) {
    module.AddComponent<AdManager>();
    module.AddComponent<AppsFlyerManager>();
    module.AddComponent<HelpShiftManager>();
  });
}
}  // namespace

void RegisterServicesLayer() {
  ConsentPrefabs::Register();
  ConsentLinks::InstallDesktopOpener();
  CountryOverride::ApplyFromEnvironment();
  Pallomir::GDPR::Promotion::GDPRAgreeAdvertisement::Install();
  AddModuleParts();
}
