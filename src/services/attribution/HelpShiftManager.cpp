/*
 * Connects the game to the support desk library. Awake fills empty keys from ServiceKeys and calls
 * Initialize, which registers this manager, hooks up push tokens and installs the library. The
 * screen and token methods reach the library through help and skip the call while it is null.
 */
#include "services/attribution/HelpShiftManager.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/vendor/Services.h"
#include "services/attribution/ServiceKeys.h"

HelpShiftManager::HelpShiftManager() = default;
HelpShiftManager::~HelpShiftManager() = default;

HelpShiftManager* HelpShiftManager::Get() { return Pallomir::Context::HelpShiftManager.get(); }

void HelpShiftManager::Awake() {
  const ServiceKeys& keys = ServiceKeys::Current();
  // A value already set on the component wins over the settings asset.
  if (apiKey.empty()) apiKey = keys.helpShiftApiKey;
  if (domainName.empty()) domainName = keys.helpShiftDomainName;
  if (appID.empty()) appID = keys.helpShiftAppID;
  Initialize();
}

void HelpShiftManager::Initialize() {
  Pallomir::Diagnostics::Debugger::Log("HelpShift:Initialize()");
  Pallomir::Context::HelpShiftManager = this;
  // Looks the manager up at each call rather than capturing this, so the hook does nothing when
  // none is registered.
  Pallomir::PlatformServices::RegisterToken = [](const std::string& token) {
    if (HelpShiftManager* m = Get()) m->RegisterToken(token);
  };
  help = rt::vendor::Services::supportDesk();
  // The library's verbose logging would write the player's data and keys to the device log.
  help->Install(apiKey, domainName, appID, {{"enableLogging", "NO"}});
  help->UpdateMetadata({{"adid", Pallomir::Profile::ADID()}});
}

void HelpShiftManager::ShowHelp() {
  Pallomir::Platform::SetRecoverPoint("helpshift");
  if (help) help->ShowFAQs({});
}

void HelpShiftManager::ShowContact() {
  Pallomir::Platform::SetRecoverPoint("helpshift");
  if (help) help->ShowConversation({});
}

void HelpShiftManager::RegisterToken(const std::string& token) {
  if (help) help->RegisterDeviceToken(token);
}
