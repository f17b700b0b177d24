#include "services/Registration.h"

#include "framework/platform/Module.h"
#include "framework/platform/PlatformServices.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "runtime/GameObject.h"
#include "runtime/tk/UIManager.h"
#include "services/ads/AdManager.h"
#include "services/ads/DesktopAdCard.h"
#include "services/analytics/ConsentHold.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/attribution/HelpShiftManager.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/ConsentPrefabs.h"
#include "services/consent/CountryOverride.h"
#include "services/match/Match.h"
#include "services/push/Push.h"
#include "services/remote/RemoteConfigDataModel.h"
#include "services/social/Boaster.h"
#include "services/tracker/VORLUHelper.h"
#include "services/tracker/VORLULight.h"

namespace {

// The module object's parts are kept for the whole process (the template is rebuilt from them for each
// run or test), so they are added once.
void AddModuleParts() {
  static bool added = false;
  if (added) return;
  added = true;
  Pallomir::Module::AddTemplatePart([](rt::GameObject& module) {
    module.AddComponent<AdManager>();
    module.AddComponent<AppsFlyerManager>();
    module.AddComponent<HelpShiftManager>();
    module.AddComponent<FirebaseAnalyticsHelper>();
    module.AddComponent<VORLUHelper>();
  });
}

// What the layers below raise reaches the tracker: the platform's consent, token and start events, the
// wallet's item movements, the toolkit's first touches, the data set's analytics suffix.
void ConnectEvents() {
  Pallomir::PlatformServices::LogEvent = [](const std::string& name, const std::vector<std::string>& values) {
    VORLULight::logEvent(name, EventValues(values.begin(), values.end()));
  };
  Pallomir::WalletReports::logItemBuy = &VORLUHelper::logItemBuy;
  Pallomir::WalletReports::logItemEarn = &VORLUHelper::logItemEarn;
  Pallomir::WalletReports::logItemUse = &VORLUHelper::logItemUse;
  rt::tk::UIManager::trackerEvent = [](const std::string& event, float seconds) { VORLUHelper::logEvent(event, {seconds}); };
  auto setPrefix = [](const std::string& prefix) {
    VORLUHelper::SetPrefix(prefix);
    VORLULight::SetPrefix(prefix);
    FirebaseAnalyticsHelper::SetPrefix(prefix);
  };
  ::Root::onPrefixChanged = setPrefix;
  setPrefix(::Root::AnalyticsPrefix());
}

}  // namespace

void RegisterServicesLayer() {
  ConsentPrefabs::Register();
  DesktopAdCard::Register();
  ConsentLinks::InstallDesktopOpener();
  CountryOverride::ApplyFromEnvironment();
  ConsentHold::Install();
  ConnectEvents();
  AddModuleParts();
  RemoteConfigDataModel::Register();
  QVCommon::Push::Register();
  Pallomir::MultiPlayer::Match::Register();
  Pallomir::SocialAPI::Boaster::Register();
}
