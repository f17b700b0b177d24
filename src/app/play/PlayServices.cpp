#include "app/play/PlayServices.h"

#include <algorithm>
#include <cmath>

#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/vendor/Services.h"

namespace {

std::shared_ptr<IPlayServices>& Installed() {
  static std::shared_ptr<IPlayServices> services;
  return services;
}

const bool kReset = rt::RegisterReset(rt::Layer::App, "PlayServices", [] { Installed().reset(); });

rt::vendor::GAProgressionStatus StatusOf(IPlayServices::Progression p) {
  switch (p) {
    case IPlayServices::Progression::Start: return rt::vendor::GAProgressionStatus::Start;
    case IPlayServices::Progression::Complete: return rt::vendor::GAProgressionStatus::Complete;
    case IPlayServices::Progression::Fail: return rt::vendor::GAProgressionStatus::Fail;
  }
  return rt::vendor::GAProgressionStatus::Undefined;
}

}  // namespace

void IPlayServices::LogEvent(const std::string& name, const std::vector<std::string>& values) {
  Pallomir::PlatformServices::CallLogEvent(name, values);
}

void IPlayServices::StartStageEvent(const std::string& stage) {
  if (running_) rt::Log::Info("PlayServices.StartStageEvent : the stage event of " + stage_ + " was still running");
  running_ = true;
  stage_ = stage;
  startedAt_ = rt::Time::realtimeSinceStartup();
  Pallomir::Profile::SetLastStageName(stage);
}

void IPlayServices::EndStageEvent(bool cleared, int starCount, int narrowness) {
  if (!running_) return;
  running_ = false;
  const double seconds = std::max(0.0, rt::Time::realtimeSinceStartup() - startedAt_);
  LogEvent("clearinfo", {cleared ? "1" : "0", std::to_string(static_cast<long long>(std::floor(seconds))), stage_,
                         std::to_string(cleared ? starCount : -1), std::to_string(narrowness)});
}

void IPlayServices::DesignEvent(const std::string& id, float value) { rt::vendor::Services::gameAnalytics()->NewDesignEvent(id, value); }

void IPlayServices::DesignEvent(const std::string& id) { rt::vendor::Services::gameAnalytics()->NewDesignEvent(id); }

void IPlayServices::ProgressionEvent(Progression status, const std::string& first, const std::string& second) {
  rt::vendor::Services::gameAnalytics()->NewProgressionEvent(StatusOf(status), first, second);
}

void IPlayServices::RichEvent(const std::string& name, const std::string& type) {
  rt::vendor::Services::attribution()->TrackRichEvent(name, {{name, type}});
}

void IPlayServices::FirebaseEvent(const std::string& name) { rt::vendor::Services::analytics()->LogEvent(name, {}); }

void IPlayServices::EconomyUse(const std::string& itemId, int amount) {
  rt::Log::Info("Economy : ON_PLAYING CONSUMPTION " + itemId + " " + std::to_string(amount));
}

IPlayServices& PlayServices::Get() {
  (void)kReset;
  if (!Installed()) Installed() = std::make_shared<IPlayServices>();
  return *Installed();
}

void PlayServices::Set(std::shared_ptr<IPlayServices> services) { Installed() = std::move(services); }
