#pragma once
// The three channels every step of an ad impression is reported to: the analytics event "impression"
// (through the tracker), the attribution service's rich events, and the game-analytics service's ad
// events. Shared by the three ad objects.
#include <optional>
#include <string>

#include "runtime/vendor/Event.h"
#include "runtime/vendor/GameAnalytics.h"

namespace Pallomir::Promotion::AdReports {

// The analytics event "impression" with v1..v4 (and v5, the delay, when given).
void Impression(const std::string& status, const std::string& zone, const std::string& network, const std::string& type,
                std::optional<float> delay = std::nullopt);
// The attribution rich event "impression": ad_status, ad_zone, ad_network, ad_type (and ad_delay).
void AttributionImpression(const std::string& status, const std::string& zone, const std::string& network,
                           const std::string& type, std::optional<float> delay = std::nullopt);
// The attribution rich event "af_ad_clicked".
void AttributionClicked(const std::string& type, const std::string& network, const std::string& zone);
// A game-analytics ad event.
void GameAnalytics(rt::vendor::GAAdAction action, rt::vendor::GAAdType type, const std::string& network,
                   const std::string& placement);

// The delay text of the events: seconds in the short general form.
std::string Seconds(float seconds);

}  // namespace Pallomir::Promotion::AdReports
