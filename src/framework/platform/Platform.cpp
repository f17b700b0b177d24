/*
 * Starts the platform layer and looks after the player's consents, the messaging token and the
 * recover point. Init reports the stored consents, begins the vendor's dependency check, then
 * starts the modules, the control center and the profile before it calls the Java side's own init.
 * Once the check succeeds, its continuation subscribes OnFIRTokenReceived, which moves to the main
 * thread, passes the token on and stores it for FirebaseDeviceToken. Consents live in Prefs, and
 * the country behind IsEU comes from NativeInterface, which in turn calls SetRecoverPoint here.
 */
#include "framework/platform/Platform.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "framework/platform/ControlCenter.h"
#include "framework/platform/Context.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/platform/Module.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/detail/World.h"
#include "runtime/android/Java.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"
#include "runtime/Reset.h"

namespace Pallomir {

using Diagnostics::Debugger;

namespace {
// Codes are compared as exact text, so "de" does not match. The array size must equal the number
// of entries: a larger one would leave empty entries at the end, and an unknown, empty country
// would then count as EU.
constexpr std::array<std::string_view, 28> kEUCountries = {
    "BE", "FR", "IT", "LU", "NL", "DE", "DK", "IE", "GB", "GR", "PT", "ES", "AT", "FI",
    "SE", "HU", "CY", "CZ", "EE", "LV", "LT", "MT", "PL", "SK", "SI", "BG", "RO", "HR"};

// The mutex guards both fields, which the vendor's thread and the main thread use. A subscription
// of 0 means none.
struct TokenState {
  std::mutex mutex;
  std::string token;
  int subscription = 0;
};
TokenState& Token() {
  static TokenState s;
  return s;
}
}  // namespace

// The text is both the Prefs key and the log event's name, so changing it would lose the stored
// consents.
const char* Platform::Name(CONSENT type) {
  return type == CONSENT::TOS_Agreed ? "TOS_Agreed" : "Targeting_Ads_Agreed";
}

void Platform::Init() {
  InitConsent();

  // Not awaited: the continuation runs on the vendor's thread and only sets the two flags (result first).
  rt::vendor::Services::analytics()->CheckDependenciesAsync([](rt::vendor::DependencyStatus status) {
    auto analytics = rt::vendor::Services::analytics();
    if (status == rt::vendor::DependencyStatus::Available) {
      analytics->EnsureDefaultApp();
      // Outside the EU the collection setting is left untouched.
      if (IsEU()) analytics->SetCollectionEnabled(IsTOSAgreed());
      {
        std::lock_guard lock(Token().mutex);
        auto& event = rt::vendor::Services::messaging()->TokenReceived;
        // Without this removal, a second Init would leave two handlers and each token would be
        // processed twice.
        if (Token().subscription) event.Remove(Token().subscription);
        Token().subscription = event.Add([](const std::string& token) { OnFIRTokenReceived(token); });
      }
      SetCheckAndFixedFirebase(true);
    } else {
      SetCheckAndFixedFirebase(false);
    }
    SetFinishedCheckFirebase(true);
  });

  Module::Init();
  ControlCenter::GetControlCenterInfo();
  Profile::Init();

  rt::android::JavaValue answer =
      rt::android::JavaClass("com.pallomir.pallomirext.pallomirext").CallStatic(rt::android::JavaType::Bool, "init");
  // A thrown exception is logged as an error, while a call that worked but answered false is
  // reported as an event. An answer that is neither passes without a word.
  if (answer.isException()) {
    rt::Log::Error("Platform.Init native init fail : " + answer.error());
  } else if (answer.ok() && !answer.AsBool()) {
    PlatformServices::CallLogEvent("TS_AsycTaskNotExist", {"", ""});
  }
}

void Platform::InitConsent() {
  PlatformServices::CallConsentAgree(IsTOSAgreed());
  if (IsEU()) PlatformServices::CallConsentAgree(IsTargetingAdsAgreed());
}

bool Platform::IsEUCountry(std::string_view countryCode) {
  return std::find(kEUCountries.begin(), kEUCountries.end(), countryCode) != kEUCountries.end();
}

bool Platform::IsEU() { return IsEUCountry(NativeInterface::GetCurrentLocaleID()); }

bool Platform::IsTOSAgreed() {
  // Either flag set to 1 is enough to bring all three keys to agreed: with only QV_TermsAgree at
  // 1, TOS_Agreed becomes "yes" and GDPR_Agreed becomes 1. The inner check skips the write and the
  // save when the keys already match, since this is read often.
  if (rt::Prefs::GetInt("GDPR_Agreed") == 1 || rt::Prefs::GetInt("QV_TermsAgree") == 1) {
    if (rt::Prefs::GetString("TOS_Agreed") != "yes" || rt::Prefs::GetInt("GDPR_Agreed") != 1 ||
        rt::Prefs::GetInt("QV_TermsAgree") != 1) {
      rt::Prefs::SetString("TOS_Agreed", "yes");
      rt::Prefs::SetInt("GDPR_Agreed", 1);
      rt::Prefs::SetInt("QV_TermsAgree", 1);
      rt::Prefs::Save();
    }
  }
  return GetConsentAgree(CONSENT::TOS_Agreed);
}

// Only the exact text "yes" counts, so a consent never asked for reads as not agreed.
bool Platform::GetConsentAgree(CONSENT type) { return rt::Prefs::GetString(Name(type)) == "yes"; }

void Platform::SetConsentAgree(CONSENT type, bool isAgree) {
  PlatformModulesGDPRStateChange(isAgree);
  rt::Prefs::SetString(Name(type), isAgree ? "yes" : "no");
  rt::Prefs::Save();
  PlatformServices::CallLogEvent(Name(type), {isAgree ? "1" : "0"});
  PlatformServices::CallConsentAgree(isAgree);
}

void Platform::PlatformModulesGDPRStateChange(bool isAgreed) {
  rt::Log::Info("Platform::PlatformModulesGDPRStateChange");
  if (PlatformServices::TrackingONOFF) PlatformServices::TrackingONOFF(!isAgreed);
}

void Platform::SetRecoverPoint(std::string name) {
  // Only a named trip out counts: an empty name would silence the next pause and resume for nothing.
  if (name.empty()) {
    rt::Log::Warning("Platform.SetRecoverPoint : an empty name is no recover point; ignored");
    return;
  }
  // Without a platform context the name is dropped.
  if (PlatformContext* info = Info()) info->recoverPoint = std::move(name);
}

// The context keeps ownership; callers get a bare pointer that may be null and must check it.
PlatformContext* Platform::Info() { return Context::QVPlatform.get(); }

rt::GameObject* Platform::Holder() { return Module::Holder(); }

// Returns a copy made under the lock; it is empty until the first token has been handled on the
// main thread.
std::string Platform::FirebaseDeviceToken() {
  std::lock_guard lock(Token().mutex);
  return Token().token;
}

void Platform::SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                           const std::optional<std::string>& negativeButton, std::function<void(bool)> callback) {
  NativeInterface::SystemAlert(title, message, positiveButton, negativeButton, std::move(callback));
}

void Platform::BroadcastMessage(std::string_view msg, const rt::Any& param) {
  for (rt::GameObject* root : rt::detail::World::AllRoots()) {
    // Inactive roots are skipped, and an object without a matching method is not an error.
    if (root && root->activeInHierarchy()) root->BroadcastMessage(msg, param, rt::SendMessageOptions::DontRequireReceiver);
  }
}

void Platform::OnFIRTokenReceived(const std::string& token) {
  if (!rt::Application::IsMainThread()) {
    // The lambda holds its own copy of the token, because the reference may be gone when the main
    // thread runs the queue.
    MainThreadKeeper::AddQueue([token] { OnFIRTokenReceived(token); });
    return;
  }
  // The token is a secret of this device: logs only show its length.
  Debugger::Log("devicetoken:", Masked(token));
  if (PlatformServices::RegisterToken) PlatformServices::RegisterToken(token);
  std::vector<std::string> pieces;
  // The event carries the token in pieces of up to 64 characters: 150 characters give 150 / 64 + 1
  // = 3 pieces of 64, 64 and 22. An exact multiple such as 128 also gives 3, the last one empty.
  size_t count = token.size() / 64 + 1;
  for (size_t i = 0; i < count; ++i) pieces.push_back(token.substr(std::min(token.size(), 64 * i), 64));
  PlatformServices::CallLogEvent("devicetoken", pieces);
  rt::vendor::Services::attribution()->UpdateUninstallToken(token);
  // The lock is taken only now, so the calls above may read FirebaseDeviceToken without a
  // deadlock; they still see the previous token.
  std::lock_guard lock(Token().mutex);
  Token().token = token;
}

std::string Platform::Masked(std::string_view secret) { return rt::vendor::MaskSecret(secret); }

std::atomic<bool> Platform::checkAndFixedFirebase_{false};
std::atomic<bool> Platform::finishedCheckFirebase_{false};

const bool Platform::kReset = rt::RegisterReset(rt::Layer::Framework, "Platform", [] {
  SetCheckAndFixedFirebase(false);
  SetFinishedCheckFirebase(false);
  std::lock_guard lock(Token().mutex);
  Token().token.clear();
  // The handler is removed while its id is still known; with the id zeroed first, it would stay
  // subscribed after the reset.
  if (Token().subscription) rt::vendor::Services::messaging()->TokenReceived.Remove(Token().subscription);
  Token().subscription = 0;
});

}  // namespace Pallomir
