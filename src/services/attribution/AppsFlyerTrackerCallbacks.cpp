/*
 * Receives the attribution library's answers as named messages and turns the install's conversion
 * data into a campaign name. The message table routes each name to an On method, and these unpack
 * the text argument where one is used before calling the method that does the work. A usable
 * campaign is stored in AppsFlyerManager, and a routine then waits for the Firebase check before
 * it sets the user property. The invite link is kept in a static that the services reset empties.
 */
#include "services/attribution/AppsFlyerTrackerCallbacks.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Messages.h"
#include "runtime/Reset.h"
#include "runtime/data/Json.h"
#include "runtime/ui/Text.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"
#include "services/attribution/AppsFlyerManager.h"

using Pallomir::Diagnostics::Debugger;

// The quoted names have to match the messages the library sends, letter for letter; the methods
// beside them can be renamed without touching those names.
RT_MESSAGES(AppsFlyerTrackerCallbacks, {"didReceiveConversionData", &AppsFlyerTrackerCallbacks::OnConversionData},
            {"didReceiveConversionDataWithError", &AppsFlyerTrackerCallbacks::OnConversionDataError},
            {"onAppOpenAttribution", &AppsFlyerTrackerCallbacks::OnAppOpenAttribution},
            {"onAppOpenAttributionFailure", &AppsFlyerTrackerCallbacks::OnAppOpenAttributionFailure},
            {"onInviteLinkGenerated", &AppsFlyerTrackerCallbacks::OnInviteLink},
            {"onInviteLinkGeneratedFail", &AppsFlyerTrackerCallbacks::OnInviteLinkFail});

std::string AppsFlyerTrackerCallbacks::inviteLink;

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Services, "AppsFlyerTrackerCallbacks",
                                      [] { AppsFlyerTrackerCallbacks::inviteLink.clear(); });
// An argument that is not a string becomes an empty text, so the methods below need no type check.
std::string TextOf(const rt::Any& a) { return rt::AnyOr<std::string>(a, {}); }
}  // namespace

// Keeps the object through scene loads, so an answer that arrives after one still finds it.
void AppsFlyerTrackerCallbacks::Awake() { rt::DontDestroyOnLoad(gameObject()); }
void AppsFlyerTrackerCallbacks::Start() { rt::Log::Info("AppsFlyerTrackerCallbacks on Start"); }

void AppsFlyerTrackerCallbacks::OnConversionData(const rt::Any& a) { didReceiveConversionData(TextOf(a)); }
void AppsFlyerTrackerCallbacks::OnConversionDataError(const rt::Any& a) { didReceiveConversionDataWithError(TextOf(a)); }
void AppsFlyerTrackerCallbacks::OnAppOpenAttribution(const rt::Any& a) { onAppOpenAttribution(TextOf(a)); }
void AppsFlyerTrackerCallbacks::OnAppOpenAttributionFailure(const rt::Any& a) { onAppOpenAttributionFailure(TextOf(a)); }
void AppsFlyerTrackerCallbacks::OnInviteLink(const rt::Any& a) { onInviteLinkGenerated(TextOf(a)); }

void AppsFlyerTrackerCallbacks::didReceiveConversionData(const std::string& conversionData) {
  Debugger::Log("AppsFlyerTrackerCallbacks::didReceiveConversionData: ", rt::vendor::MaskSecret(conversionData));
  // Checked before parsing, so an oversized text costs no parsing work.
  if (conversionData.size() > kMaxConversionBytes) {
    Debugger::Log("didReceiveConversionData Exception: the conversion data is too long");
    return;
  }
  auto parsed = rt::data::ParseJson(conversionData, {kMaxConversionBytes, 8});
  if (!parsed || !parsed->is_object()) {
    Debugger::Log("didReceiveConversionData Exception: ", parsed ? std::string("not an object") : parsed.error().message);
    return;
  }
  // "Organic" is matched exactly and gives "organic". Any other status, or none, needs a campaign
  // text: {"af_status":"Non-organic","campaign":"spring"} gives "spring". Without one, or with one
  // over 256 bytes, the method returns with the earlier name in place and starts no routine.
  auto status = parsed->find("af_status");
  if (status != parsed->end() && status->is_string() && status->get_ref<const std::string&>() == "Organic") {
    AppsFlyerManager::SetCampaignName("organic");
  } else {
    auto campaign = parsed->find("campaign");
    if (campaign == parsed->end() || !campaign->is_string() ||
        campaign->get_ref<const std::string&>().size() > kMaxCampaignBytes) {
      Debugger::Log("didReceiveConversionData Exception: no campaign text");
      return;
    }
    AppsFlyerManager::SetCampaignName(campaign->get<std::string>());
  }
  Pallomir::TaskManager::StartRoutine(CoInitCampaignNameForFirebase());
}

// Static and free of component state, so it does not depend on this object. It looks the name up
// after the wait, so a name set in the meantime is the one sent.
rt::Routine AppsFlyerTrackerCallbacks::CoInitCampaignNameForFirebase() {
  while (!Pallomir::Platform::FinishedCheckFirebase()) co_yield rt::NextFrame{};
  if (Pallomir::Platform::CheckAndFixedFirebase())
    rt::vendor::Services::analytics()->SetUserProperty("c", AppsFlyerManager::CampaignName());
  else
    Debugger::Log("Can not use Firebasere in AppsFlyerTrackerCallbacks...");
}

void AppsFlyerTrackerCallbacks::didReceiveConversionDataWithError(const std::string&) {
  rt::Log::Info("AppsFlyerTrackerCallbacks::didRecieveConversionDataWithError");
}
void AppsFlyerTrackerCallbacks::onAppOpenAttribution(const std::string& validateResult) {
  rt::Log::Info("onAppOpenAttribution : " + rt::vendor::MaskSecret(validateResult));
}
void AppsFlyerTrackerCallbacks::onAppOpenAttributionFailure(const std::string& error) {
  rt::Log::Info("onAppOpenAttributionFailure : " + error);
}
void AppsFlyerTrackerCallbacks::onInviteLinkGenerated(const std::string& link) { inviteLink = link; }

// Does nothing while no text is attached; the newline puts the next message on a line of its own.
void AppsFlyerTrackerCallbacks::printCallback(const std::string& str) {
  if (callbacks) callbacks->Append(str + "\n");
}
