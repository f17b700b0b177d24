#pragma once
// What the ad manager needs from the build and from remote configuration: which network and ad unit
// key serve each kind of ad (the text asset "adconfig.android"), and the interstitial zone list, chosen
// once at start from three sources:
//   - the text asset "InterstitialZone" on the first start and on the first start after the version
//     changed (its text is then stored as the preference "InterstitialZone");
//   - otherwise the preference "InterstitialZone" (the last good list);
//   - the remote value "adconfig", fetched after start, overwrites the preference for the next start.
// The list in use never changes during a run.
//
// Both texts come from outside the code and are read with bounds: an entry that is not what is expected
// (a missing key, an unknown ad kind, a network or key that is no plain name, a negative or oversized
// interval, a name too long) is left out with a log line, and at most kMaxZones zones are kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Routine.h"
#include "runtime/data/Json.h"
#include "runtime/data/Result.h"
#include "runtime/vendor/Analytics.h"
#include "runtime/vendor/RemoteConfig.h"
#include "services/ads/InterstitialZone.h"
#include "services/ads/Order.h"

namespace Pallomir::Promotion {

class Configuration {
 public:
  static constexpr const char* kAssetName = "adconfig";
  static constexpr const char* kPlatformSuffix = ".android";
  static constexpr const char* kZoneKey = "InterstitialZone";
  static constexpr const char* kRemoteKey = "adconfig";
  static constexpr std::size_t kMaxZones = 512;
  static constexpr std::size_t kMaxOrders = 64;
  static constexpr std::size_t kMaxNameBytes = 128;
  static constexpr std::size_t kMaxKeyBytes = 256;
  static constexpr std::size_t kMaxPlacements = 32;
  static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

  std::vector<Order> order;
  std::optional<std::vector<InterstitialZone>> zoneList;

  // Printed in the failure line of the remote update; it starts as UnavailableOther and nothing changes it.
  static rt::vendor::DependencyStatus dependencyStatus;

  // Loads the asset and chooses the zone list; null without the asset.
  static std::unique_ptr<Configuration> GetConfig();
  // The asset's text, or none (logged).
  static std::optional<std::string> ResourceJson();
  // A configuration with the asset's usable orders (none after a syntax error, which is logged).
  static std::unique_ptr<Configuration> LoadFromJson(std::string_view json);

  void UpdateZoneList();
  bool UpdateZoneListByResource();
  bool UpdateZoneListByPrefs();
  // The remote update: waits for the remote services' check, then fetches "adconfig"; a valid list is
  // stored for the next start.
  static rt::Routine UpdateZoneListByRemoteConfig();
  static void FetchDataAsync();
  static void FetchComplete(rt::vendor::TaskOutcome outcome);
  // The stored "CurrentVersion" (default "1.0.0") differs from the running bundle version.
  static bool GetVersionChanged();

  // The first zone of that name whose direction is IN for isEnter, OUT otherwise; null when none.
  const InterstitialZone* GetZoneByCondition(const std::string& zone, bool isEnter) const;
  bool IsMatchCondition(const std::string& zoneName, bool isEnter) const { return GetZoneByCondition(zoneName, isEnter); }
  // The orders of that kind whose network equals the filter (any network without one), in list order;
  // none instead of an empty list.
  std::optional<std::vector<const Order*>> GetOrdersByFilter(AdManager::AdType typeFilter,
                                                             const std::string* networkFilter) const;
  // "success", or the first problem: "Error: zoneList is null", "Error: order is null",
  // "Error: admob is not exist!".
  std::string Validate() const;

  // A zone list text: a JSON array of {"Name", "When", "Interval"}. The list may be empty; entries that
  // are not zones are left out and counted.
  struct ZoneList {
    std::vector<InterstitialZone> zones;
    int leftOut = 0;
  };
  static rt::data::Result<ZoneList, rt::data::JsonError> ParseZoneList(std::string_view text);
  // Uses a list (rebuilding the look-up index).
  void SetZoneList(std::vector<InterstitialZone> zones);

 private:
  // (name, direction) → the first zone's index, so the gate asks without walking the list.
  std::unordered_map<std::string, std::size_t> inIndex_, outIndex_;
};

}  // namespace Pallomir::Promotion
