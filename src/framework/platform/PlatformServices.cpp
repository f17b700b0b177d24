/*
 * Holds the hooks through which the platform layer reaches ads, attribution, support and tracking
 * without depending on them. The two Call functions forward to a hook if it is set and otherwise
 * do their own fallback; the other hooks are called directly, so their callers must test them
 * first.
 */
#include "framework/platform/PlatformServices.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Platform.h"
#include "runtime/vendor/Services.h"
#include "runtime/Reset.h"

namespace Pallomir {

void PlatformServices::CallConsentAgree(bool isAgreed) {
  if (ConsentAgree) {
    ConsentAgree(isAgreed);
    return;
  }
  Diagnostics::Debugger::Log("GDPRAgreeAdvertisement.ConsentAgree : ", isAgreed);
}

void PlatformServices::CallLogEvent(const std::string& name, const std::vector<std::string>& values) {
  // A set hook receives the name and values unchanged, and the consent test and renaming below are
  // skipped; both are then up to the hook.
  if (LogEvent) {
    LogEvent(name, values);
    return;
  }
  if (Platform::IsEU() && !Platform::IsTOSAgreed()) {
    Diagnostics::Debugger::Log("FirebaseAnalytics.logEvent - EU users who don't consent can't use FirebaseAnalyticsHelper");
    return;
  }
  // For example, "shop.buy" with the values "gem" and "3" is sent as "shop_buy" with v1 = "gem"
  // and v2 = "3". Numbering starts at 1 and follows the order of the vector, so reordering values
  // changes their meaning for the receiver.
  std::string eventName = name;
  for (char& c : eventName)
    if (c == '.') c = '_';
  rt::vendor::EventParameters parameters;
  for (size_t i = 0; i < values.size(); ++i) {
    std::string key = std::to_string(i + 1);
    key.insert(key.begin(), 'v');
    parameters.emplace_back(std::move(key), values[i]);
  }
  Diagnostics::Debugger::Log("FirebaseAnalytics.logEvent - ", eventName, " (", static_cast<int>(values.size()), " values)");
  rt::vendor::Services::analytics()->LogEvent(eventName, parameters);
}

std::function<void(bool isAgreed)> PlatformServices::ConsentAgree;
std::function<void(const std::string& name, const std::vector<std::string>& values)> PlatformServices::LogEvent;
std::function<void(bool turnOff)> PlatformServices::TrackingONOFF;
std::function<void(const std::string& token)> PlatformServices::RegisterToken;
std::function<bool()> PlatformServices::VideoAdShown;
std::function<void(bool)> PlatformServices::SetVideoAdShown;
std::function<void(const std::string& zone, bool isEnter)> PlatformServices::ShowInterstitial;

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "PlatformServices", &PlatformServices::Reset);
}  // namespace

// A hook added to the struct needs its line here too, or it survives the reset and may call into a
// component of an earlier test.
void PlatformServices::Reset() {
  ConsentAgree = nullptr;
  LogEvent = nullptr;
  TrackingONOFF = nullptr;
  RegisterToken = nullptr;
  VideoAdShown = nullptr;
  SetVideoAdShown = nullptr;
  ShowInterstitial = nullptr;
}

}  // namespace Pallomir
