/*
 * Forwards the play screen's reports and banner questions to the tracking, analytics, attribution
 * and ad services through one shared object. Get builds the default forwarder on first use, Set
 * replaces it, and a registered reset drops it so that the next Get starts afresh.
 */
#include "app/play/PlayServices.h"

#include "runtime/Reset.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdManager.h"
#include "services/ads/BannerAnchor.h"
#include "services/analytics/EconomyLog.h"
#include "services/analytics/FirebaseEvent.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/tracker/VORLUHelper.h"

namespace {

// A function-local static is built on first use, so access does not depend on the initialization
// order of other files. Returning a reference lets Set and the reset change the slot itself.
std::shared_ptr<IPlayServices>& Installed() {
  static std::shared_ptr<IPlayServices> services;
  return services;
}

// The value is not needed; initializing it is what registers the reset.
const bool kReset = rt::RegisterReset(rt::Layer::App, "PlayServices", [] { Installed().reset(); });

rt::vendor::GAProgressionStatus StatusOf(IPlayServices::Progression p) {
  switch (p) {
    case IPlayServices::Progression::Start: return rt::vendor::GAProgressionStatus::Start;
    case IPlayServices::Progression::Complete: return rt::vendor::GAProgressionStatus::Complete;
    case IPlayServices::Progression::Fail: return rt::vendor::GAProgressionStatus::Fail;
  }
  // Reached only by a value outside the three enumerators.
  return rt::vendor::GAProgressionStatus::Undefined;
}

}  // namespace

void IPlayServices::LogEvent(const std::string& name, const std::vector<std::string>& values) {
  EventValues ps;
  ps.reserve(values.size());
  for (const std::string& v : values) ps.emplace_back(v);
  VORLUHelper::logEvent(name, ps);
}

void IPlayServices::StartStageEvent(const std::string& stage) { VORLUHelper::startStageEvent(stage); }

void IPlayServices::EndStageEvent(bool cleared, int starCount, int narrowness) {
  // A stage that never started (a level left before its ribbon closed) has nothing to end.
  if (VORLUHelper::LoggingStageEvent()) VORLUHelper::endStageEvent(cleared, starCount, static_cast<float>(narrowness));
}

void IPlayServices::DesignEvent(const std::string& id, float value) { rt::vendor::Services::gameAnalytics()->NewDesignEvent(id, value); }

void IPlayServices::DesignEvent(const std::string& id) { rt::vendor::Services::gameAnalytics()->NewDesignEvent(id); }

void IPlayServices::ProgressionEvent(Progression status, const std::string& first, const std::string& second) {
  rt::vendor::Services::gameAnalytics()->NewProgressionEvent(StatusOf(status), first, second);
}

void IPlayServices::RichEvent(const std::string& name, const std::string& type) {
  AppsFlyerManager::TrackRichEventOncePerInstall(name, type);
}

// The leading :: is needed because inside this class the plain name finds the method itself.
void IPlayServices::FirebaseEvent(const std::string& name) { ::FirebaseEvent::LogOncePerInstall(name); }

void IPlayServices::EconomyUse(const std::string& itemId, int amount) {
  EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::ON_PLAYING, EconomyLog::LOG_TYPE::CONSUMPTION, EconomyLog::ToLogItem(itemId),
                             amount);
}

int IPlayServices::BannerHeightInPixel() {
  AdManager* ads = AdManager::Get();
  // Without an ad manager the height is 0, so a caller that offsets by it does not move anything.
  return ads ? ads->GetBannerHeightInPixel() : 0;
}

bool IPlayServices::BannerActive() { return BannerAnchor::BannerActive(); }

IPlayServices& PlayServices::Get() {
  (void)kReset;
  if (!Installed()) Installed() = std::make_shared<IPlayServices>();
  // The reference is valid only while this object stays installed, so fetch it again after Set or
  // a reset.
  return *Installed();
}

void PlayServices::Set(std::shared_ptr<IPlayServices> services) { Installed() = std::move(services); }
