/*
 * Turns the steps of an ad's life into calls on three services: the tracker, the attribution
 * service and game analytics. The functions keep no state, and each sends one event per call, so a
 * caller that wants a step on several channels calls each of them.
 */
#include "services/ads/AdReports.h"

#include "runtime/data/NumberFormat.h"
#include "runtime/vendor/Services.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/tracker/VORLUHelper.h"

namespace Pallomir::Promotion::AdReports {

std::string Seconds(float seconds) { return rt::data::FormatShortest(seconds); }

void Impression(const std::string& status, const std::string& zone, const std::string& network, const std::string& type,
                std::optional<float> delay) {
  // The tracker's values go by position, so this order is part of the event. The delay can only
  // come fifth, and a delay of 0 is still sent.
  EventValues values{status, zone, network, type};
  if (delay) values.emplace_back(*delay);
  VORLUHelper::logEvent("impression", values);
}

void AttributionImpression(const std::string& status, const std::string& zone, const std::string& network,
                           const std::string& type, std::optional<float> delay) {
  rt::vendor::StringMap values{{"ad_status", status}, {"ad_zone", zone}, {"ad_network", network}, {"ad_type", type}};
  // This map holds text only, so the delay is formatted here, while Impression passes the number
  // itself.
  if (delay) values["ad_delay"] = Seconds(*delay);
  AppsFlyerManager::TrackRichEvent("impression", values);
}

void AttributionClicked(const std::string& type, const std::string& network, const std::string& zone) {
  AppsFlyerManager::TrackRichEvent("af_ad_clicked", {{"ad_type", type}, {"ad_network", network}, {"ad_zone", zone}});
}

void GameAnalytics(rt::vendor::GAAdAction action, rt::vendor::GAAdType type, const std::string& network,
                   const std::string& placement) {
  rt::vendor::Services::gameAnalytics()->NewAdEvent(action, type, network, placement);
}

}  // namespace Pallomir::Promotion::AdReports
