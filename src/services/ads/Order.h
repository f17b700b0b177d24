#pragma once
// One configured ad source: which network and ad unit key serve one kind of ad.
#include <string>
#include <vector>

#include "services/ads/AdManager.h"

namespace Pallomir::Promotion {

struct Order {
  std::string adNetwork;  // "admob" is the only network this build speaks
  AdManager::AdType adType = AdManager::AdType::NONE;
  std::string primaryKey;  // the ad unit key; "none" (any case) or "" is not configured
  std::vector<std::string> placementID;
  std::string label;  // never set from the asset

  // A key that names an ad unit ("none" in any case and "" do not).
  bool HasPrimaryKey() const;
};

}  // namespace Pallomir::Promotion
