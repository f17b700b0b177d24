/*
 * Starts the attribution library, switches its tracking on and off and sends events through it.
 * Awake fills in the keys and, when the terms allow it, calls Initialize, which registers the
 * manager, sets up the library and applies the stored targeting decision. Events go out while
 * IsTracking holds. Once-per-installation events raised earlier wait in the preferences, and
 * SendHeldEvents delivers them after a start or when tracking is switched on.
 */
#include "services/attribution/AppsFlyerManager.h"

#include <nlohmann/json.hpp>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/data/Json.h"
#include "runtime/vendor/Services.h"
#include "services/attribution/AppsFlyerInviteInfo.h"
#include "services/attribution/AppsFlyerTrackerCallbacks.h"
#include "services/attribution/ServiceKeys.h"

using Pallomir::Diagnostics::Debugger;

namespace {
std::string& Campaign() {
  static std::string name = "none";
  return name;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "AppsFlyerManager", &AppsFlyerManager::Clear);

// The held once-per-installation events: a JSON array of [name, type] pairs, at most 32.
constexpr std::size_t kMaxHeld = 32;
// An unreadable stored text counts as an empty array, so callers can append to the result or loop
// over it directly.
nlohmann::json HeldEvents() {
  auto parsed = rt::data::ParseJson(rt::Prefs::GetString(AppsFlyerManager::kHeldKey), {16 * 1024, 4});
  if (!parsed || !parsed->is_array()) return nlohmann::json::array();
  return *parsed;
}
}  // namespace

void AppsFlyerManager::Clear() { Campaign() = "none"; }
const std::string& AppsFlyerManager::CampaignName() { return Campaign(); }
void AppsFlyerManager::SetCampaignName(std::string name) { Campaign() = std::move(name); }

AppsFlyerManager* AppsFlyerManager::Get() { return Pallomir::Context::AppsFlyerHelper.get(); }

bool AppsFlyerManager::IsTracking() {
  AppsFlyerManager* m = Get();
  return m && m->_isInitialized && m->tracking_;
}

// With nothing stored, a player in the EU counts as having declined and one elsewhere does not. A
// stored "no" declines in both places, "yes" in neither.
bool AppsFlyerManager::DeclinedTargeting() {
  std::string stored = rt::Prefs::GetString("Targeting_Ads_Agreed");
  return stored == "no" || (Pallomir::Platform::IsEU() && stored != "yes");
}

void AppsFlyerManager::Awake() {
  const ServiceKeys& keys = ServiceKeys::Current();
  // Filled before the early return, so a later Initialize from TrackingONOFF finds the keys.
  // Values already set on the component win.
  if (AppKey.empty()) AppKey = keys.appsFlyerAppKey;
  if (AppID.empty()) AppID = keys.appsFlyerAppID;
  if ((Pallomir::Platform::IsEU() && !Pallomir::Platform::IsTOSAgreed()) || _isInitialized) return;
  Initialize();
}

void AppsFlyerManager::Initialize() {
  Debugger::Log("AppsFlyer::Initialize()");
  // Registered first: the hook below and IsTracking find the manager through Get, and
  // SendHeldEvents at the end depends on that.
  Pallomir::Context::AppsFlyerHelper = this;
  Pallomir::PlatformServices::TrackingONOFF = [](bool turnOff) {
    if (AppsFlyerManager* m = Get()) m->TrackingONOFF(turnOff);
  };
  auto library = rt::vendor::Services::attribution();
  library->SetCollectDeviceId(true);
  library->SetCustomerUserId(Pallomir::Profile::ADID());
  library->SetDevKey(AppKey);
  library->SetAppId(AppID);
  // Created before Start, because the library is given this object's name for its answers. An
  // existing object is reused.
  if (!rt::GameObject::Find(kCallbackObject)) {
    rt::GameObject* callbacks = rt::GameObject::Create(kCallbackObject);
    callbacks->AddComponent<AppsFlyerTrackerCallbacks>();
  }
  // The stored decision is read at every start: a player who declined targeted ads is not tracked.
  tracking_ = !DeclinedTargeting();
  if (!tracking_) {
    Debugger::Log("AppsFlyer off");
    library->StopTracking(true);
  }
  if (AppsFlyerInviteInfo::HaveMetaFile()) {
    AppsFlyerInviteInfo info;
    info.LoadFromFile();
    library->SetAppInviteOneLinkId(info.key);
  }
  library->Start(AppKey, kCallbackObject);
  library->GetConversionData(kCallbackObject);
  library->GenerateUserInviteLink({{"channel", "Visit"}}, kCallbackObject);
  // Set before SendHeldEvents, which would otherwise see IsTracking as false and return with the
  // events still stored.
  _isInitialized = true;
  SendHeldEvents();
}

void AppsFlyerManager::TrackingONOFF(bool turnOff) {
  auto library = rt::vendor::Services::attribution();
  if (turnOff) {
    Debugger::Log("AppsFlyer off");
    library->StopTracking(true);
    tracking_ = false;
    return;
  }
  if (!Get()) Initialize();
  Debugger::Log("AppsFlyer on");
  library->StopTracking(false);
  tracking_ = true;
  // If Initialize has just sent the held events, their key is gone and this call returns at once.
  SendHeldEvents();
}

void AppsFlyerManager::TrackRichEvent(const std::string& name, const rt::vendor::StringMap& values) {
  if (!IsTracking()) return;
  rt::vendor::Services::attribution()->TrackRichEvent(name, values);
}

void AppsFlyerManager::TrackRichEventOncePerInstall(const std::string& eventName, const std::string& type) {
  if (rt::Prefs::GetInt(eventName) != 0) return;
  rt::Prefs::SetInt(eventName, 1);
  if (IsTracking()) {
    // The flag is saved before the library is called, so a run that ends during the call does not
    // send the event again.
    rt::Prefs::Save();
    rt::vendor::Services::attribution()->TrackRichEvent(eventName, {{eventName, type}});
    return;
  }
  // Not now: kept with the flag, in one save, so it is neither lost nor sent twice.
  nlohmann::json held = HeldEvents();
  if (held.size() < kMaxHeld) held.push_back(nlohmann::json::array({eventName, type}));
  rt::Prefs::SetString(kHeldKey, held.dump());
  rt::Prefs::Save();
}

void AppsFlyerManager::SendHeldEvents() {
  if (!IsTracking() || !rt::Prefs::HasKey(kHeldKey)) return;
  nlohmann::json held = HeldEvents();
  // Forgotten before sending, so an interrupted run does not repeat them; the loop works on the
  // copy in held. Entries that are not a pair of texts are skipped.
  rt::Prefs::DeleteKey(kHeldKey);
  rt::Prefs::Save();
  for (const auto& e : held)
    if (e.is_array() && e.size() == 2 && e[0].is_string() && e[1].is_string())
      rt::vendor::Services::attribution()->TrackRichEvent(e[0].get<std::string>(), {{e[0].get<std::string>(), e[1].get<std::string>()}});
}
