/*
 * Turns the ad asset into a list of usable orders and settles on one interstitial zone list for
 * the run. GetConfig reads the asset, LoadFromJson keeps the entries ReadOrder accepts, and
 * UpdateZoneList then fills zoneList from the zone asset or the stored preference. Zone texts from
 * each source pass through ParseZoneList, and SetZoneList builds the two indexes that
 * GetZoneByCondition searches. The remote update runs later through static methods that hold no
 * Configuration, so it can change the stored preference but not the list in use.
 */
#include "services/ads/Configuration.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/data/DateTime.h"
#include "runtime/vendor/Services.h"

namespace Pallomir::Promotion {

using Diagnostics::Debugger;

namespace {

// Shared by LoadFromJson and ParseZoneList, so a change here affects the ad asset, the stored zone
// list and the remote one alike.
const rt::data::JsonLimits kLimits{Configuration::kMaxTextBytes, 16};

// Network names are plain identifiers; anything else cannot be a network of the build.
bool IsPlainName(std::string_view s) {
  // An empty name is refused here, while IsPlainKey lets an empty key through.
  if (s.empty() || s.size() > Configuration::kMaxNameBytes) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// Ad unit keys and placement ids: printable, without blanks, bounded.
bool IsPlainKey(std::string_view s) {
  // An empty key passes, so an order without a key is still loaded; HasPrimaryKey tells it apart
  // later.
  if (s.size() > Configuration::kMaxKeyBytes) return false;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    // Leaves 0x21 to 0x7e. Bytes of multi-byte UTF-8 characters are 0x80 or higher and are refused
    // too.
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

std::optional<AdManager::AdType> AdTypeByName(std::string_view name) {
  // The comparison is exact, case included. NONE is a known name, so such an order is kept, but
  // GetOrdersByFilter returns it only when asked for NONE.
  for (AdManager::AdType t : {AdManager::AdType::NONE, AdManager::AdType::INTERSTITIAL, AdManager::AdType::BANNER,
                              AdManager::AdType::VIDEO})
    if (name == AdManager::Name(t)) return t;
  return std::nullopt;
}

// The reason an order entry cannot be used, or empty.
std::string ReadOrder(const nlohmann::json& e, Order& out) {
  if (!e.is_object()) return "not an object";
  // This must come before the look-ups below: operator[] on a const JSON object is undefined for a
  // key that is not there.
  for (const char* key : {"adNetwork", "adType", "placementID", "primaryKey"})
    if (!e.contains(key)) return std::string("no \"") + key + "\"";
  const auto& network = e["adNetwork"];
  if (!network.is_string() || !IsPlainName(network.get_ref<const std::string&>())) return "the network is no plain name";
  const auto& type = e["adType"];
  std::optional<AdManager::AdType> kind = type.is_string() ? AdTypeByName(type.get_ref<const std::string&>()) : std::nullopt;
  if (!kind) return "the ad type is unknown";
  const auto& key = e["primaryKey"];
  if (!key.is_string() || !IsPlainKey(key.get_ref<const std::string&>())) return "the primary key is no plain key";
  const auto& placements = e["placementID"];
  if (!placements.is_array() || placements.size() > Configuration::kMaxPlacements) return "the placements are no short list";
  // From here on out is filled step by step and may already hold some placements when a later one
  // is refused, so the caller must drop it whenever the returned reason is not empty.
  out.placementID.clear();
  for (const auto& p : placements) {
    if (!p.is_string() || !IsPlainKey(p.get_ref<const std::string&>())) return "a placement is no plain key";
    out.placementID.push_back(p.get<std::string>());
  }
  out.adNetwork = network.get<std::string>();
  out.adType = *kind;
  out.primaryKey = key.get<std::string>();
  return {};
}

std::optional<InterstitialZone> ReadZone(const nlohmann::json& e) {
  if (!e.is_object()) return std::nullopt;
  auto name = e.find("Name");
  auto when = e.find("When");
  auto interval = e.find("Interval");
  if (name == e.end() || when == e.end() || interval == e.end()) return std::nullopt;
  if (!name->is_string() || name->get_ref<const std::string&>().size() > Configuration::kMaxNameBytes) return std::nullopt;
  InterstitialZone z;
  z.Name = name->get<std::string>();
  if (when->is_string()) {
    const auto& w = when->get_ref<const std::string&>();
    if (w == "NONE") z.When = InterstitialZone::WHEN::NONE;
    else if (w == "IN") z.When = InterstitialZone::WHEN::IN;
    else if (w == "OUT") z.When = InterstitialZone::WHEN::OUT;
    else return std::nullopt;
  } else if (when->is_number_integer()) {
    auto w = when->get<std::int64_t>();
    // The direction may also be given as a number. The range is checked before the cast, so no
    // value outside 0 to 2 becomes a WHEN.
    if (w < 0 || w > 2) return std::nullopt;
    z.When = static_cast<InterstitialZone::WHEN>(w);
  } else {
    return std::nullopt;
  }
  // Seconds since the last ad: a negative wait, a fraction or one past 32 bits is no interval.
  if (!interval->is_number_integer()) return std::nullopt;
  // The parser holds a number without a minus sign as unsigned, and it is compared before any
  // signed conversion: 18446744073709551615 read as a signed 64-bit value would turn into -1. The
  // largest interval kept is 2147483647; 2147483648 is refused.
  if (interval->is_number_unsigned()) {
    if (interval->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  } else {
    auto v = interval->get<std::int64_t>();
    if (v < 0 || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  z.Interval = static_cast<std::int32_t>(interval->get<std::int64_t>());
  return z;
}

}  // namespace

rt::vendor::DependencyStatus Configuration::dependencyStatus = rt::vendor::DependencyStatus::UnavailableOther;

const char* InterstitialZone::WhenName(WHEN w) {
  switch (w) {
    case WHEN::IN: return "IN";
    case WHEN::OUT: return "OUT";
    default: return "NONE";
  }
}

std::string InterstitialZone::ToString() const {
  return "Zone (" + Name + ") When (" + WhenName(When) + ") Interval (" + std::to_string(Interval) + ")";
}

bool Order::HasPrimaryKey() const {
  if (primaryKey.empty()) return false;
  // Only a key of four characters can spell "none", so other lengths return early: "None" and
  // "NONE" count as no key, "none1" counts as one.
  if (primaryKey.size() != 4) return true;
  std::string lower;
  for (char c : primaryKey) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower != "none";
}

std::unique_ptr<Configuration> Configuration::GetConfig() {
  std::optional<std::string> json = ResourceJson();
  if (!json) return nullptr;
  std::unique_ptr<Configuration> config = LoadFromJson(*json);
  // LoadFromJson returns an object even for a broken text, so config is not null here and a zone
  // list is chosen even when no ads are configured.
  config->UpdateZoneList();
  return config;
}

std::optional<std::string> Configuration::ResourceJson() {
  std::string name = std::string(kAssetName) + kPlatformSuffix;
  std::optional<std::string> text = rt::Resources::LoadText(name);
  if (!text) Debugger::LogError("adconfig not found : ", name);
  return text;
}

std::unique_ptr<Configuration> Configuration::LoadFromJson(std::string_view json) {
  Debugger::Log("json: ", json);
  auto config = std::make_unique<Configuration>();
  auto parsed = rt::data::ParseJson(json, kLimits);
  if (!parsed) {
    Debugger::LogError("AdManager.LoadFromJson JsonDeserializationException : ", parsed.error().Text());
    return config;
  }
  const nlohmann::json& root = *parsed;
  // find is used only on an object. For any other root, the is_object test in the next condition
  // decides before the iterators are compared.
  auto orders = root.is_object() ? root.find("order") : root.end();
  if (!root.is_object() || orders == root.end() || !orders->is_array()) {
    Debugger::LogWarning("Configuration.LoadFromJson : no \"order\" list; no ads are configured");
    return config;
  }
  std::size_t index = 0;
  for (const auto& entry : *orders) {
    // The limit counts kept orders, not entries read: once 64 are kept, one further entry, usable
    // or not, ends the loop with the warning.
    if (config->order.size() == kMaxOrders) {
      Debugger::LogWarning("Configuration.LoadFromJson : more than ", static_cast<int>(kMaxOrders), " orders; the rest are left out");
      break;
    }
    Order o;
    std::string why = ReadOrder(entry, o);
    if (why.empty())
      config->order.push_back(std::move(o));
    else
      Debugger::LogWarning("Configuration.LoadFromJson : order ", static_cast<int>(index), " left out: ", why);
    // Left-out entries are counted as well, so the logged number is the entry's zero-based
    // position in the asset's list.
    ++index;
  }
  return config;
}

rt::data::Result<Configuration::ZoneList, rt::data::JsonError> Configuration::ParseZoneList(std::string_view text) {
  using R = rt::data::Result<ZoneList, rt::data::JsonError>;
  auto parsed = rt::data::ParseJson(text, kLimits);
  if (!parsed) return R::Fail(parsed.error());
  if (!parsed->is_array()) return R::Fail(rt::data::JsonError{"the zone list is not an array", 0, 0});
  ZoneList list;
  for (const auto& entry : *parsed) {
    std::optional<InterstitialZone> zone = ReadZone(entry);
    // Once the list is full, valid zones count as left out too: 515 good entries give 512 zones
    // and a leftOut of 3.
    if (!zone || list.zones.size() == kMaxZones) {
      ++list.leftOut;
      continue;
    }
    list.zones.push_back(std::move(*zone));
  }
  return R::Ok(std::move(list));
}

void Configuration::SetZoneList(std::vector<InterstitialZone> zones) {
  // The indexes hold positions in zoneList, so list and indexes have to change together here.
  // Assigning zoneList directly would leave positions that name other zones or lie past the end.
  inIndex_.clear();
  outIndex_.clear();
  // emplace ignores a name that is already present: for the zones A IN, A IN, A OUT, inIndex_ maps
  // A to 0 and outIndex_ maps A to 2.
  for (std::size_t i = 0; i < zones.size(); ++i) {
    // The first zone of a name and direction decides; NONE never matches.
    if (zones[i].When == InterstitialZone::WHEN::IN) inIndex_.emplace(zones[i].Name, i);
    if (zones[i].When == InterstitialZone::WHEN::OUT) outIndex_.emplace(zones[i].Name, i);
  }
  // Moved last because the loop still reads the names; positions stay valid across the move.
  zoneList = std::move(zones);
}

namespace {
void ReportLeftOut(const char* where, int leftOut) {
  if (leftOut > 0) Debugger::LogWarning(where, " : ", leftOut, " zone entries are no zones or past the limit; left out");
}
}  // namespace

// On false zoneList stays as it was. For a new Configuration that means no list at all:
// GetZoneByCondition then finds nothing and Validate reports it.
bool Configuration::UpdateZoneListByResource() {
  std::optional<std::string> text = rt::Resources::LoadText(kZoneKey);
  if (!text || text->empty()) {
    Debugger::Assert(false, "Configuration.LoadZoneList zonelist is null or empty!!");
    return false;
  }
  auto list = ParseZoneList(*text);
  if (!list) {
    Debugger::LogError("AdManager.LoadFromJson JsonDeserializationException : ", list.error().Text());
    return false;
  }
  ReportLeftOut("Configuration.UpdateZoneListByResource", list->leftOut);
  if (list->zones.empty()) {
    Debugger::Assert(false, "Configuration.LoadZoneList zone is null or empty!!");
    return false;
  }
  // The preference is written only after the text has given at least one zone. It holds the whole
  // text, not the parsed zones, so refused entries are sorted out again whenever it is read back.
  rt::Prefs::SetString(kZoneKey, *text);
  SetZoneList(std::move(list.value().zones));
  return true;
}

bool Configuration::UpdateZoneListByPrefs() {
  auto list = ParseZoneList(rt::Prefs::GetString(kZoneKey));
  if (!list) {
    Debugger::LogError("Promotion.UpdateZoneListByPrefs JsonDeserializationException : ", list.error().message);
    return false;
  }
  ReportLeftOut("Configuration.UpdateZoneListByPrefs", list->leftOut);
  if (list->zones.empty()) {
    Debugger::Assert(false, "Configuration.LoadZoneList zone is null or empty!!");
    return false;
  }
  SetZoneList(std::move(list.value().zones));
  return true;
}

bool Configuration::GetVersionChanged() {
  // A missing value counts as "1.0.0", so a 1.0.0 bundle is then taken as unchanged. The value is
  // only read here: while it differs from the bundle version, each UpdateZoneList call goes to the
  // asset.
  std::string stored = rt::Prefs::HasKey("CurrentVersion") ? rt::Prefs::GetString("CurrentVersion") : "1.0.0";
  return stored != NativeInterface::GetBundleVersion();
}

void Configuration::UpdateZoneList() {
  if (!rt::Prefs::HasKey(kZoneKey) || GetVersionChanged())
    UpdateZoneListByResource();
  else
    UpdateZoneListByPrefs();
  try {
    // Started after the choice above, so this call's asset text cannot overwrite the list that its
    // fetch stores. The catch covers what is thrown while the routine is being started, not what
    // happens in later frames.
    TaskManager::StartRoutine(UpdateZoneListByRemoteConfig());
  } catch (const std::exception& e) {
    Debugger::LogError("Configuration UpdateZoneListByRemoteConfig ", e.what());
  }
}

rt::Routine Configuration::UpdateZoneListByRemoteConfig() {
  while (!Platform::FinishedCheckFirebase()) co_yield rt::NextFrame{};
  // Reached only when the check has finished; the wait above takes one frame at a time and has no
  // time limit.
  if (Platform::CheckAndFixedFirebase()) {
    rt::vendor::Services::remoteConfig()->SetDefaults({{kRemoteKey, ""}});
    FetchDataAsync();
  } else {
    Debugger::LogError("Could not resolve all Firebase dependencies: ", rt::vendor::DependencyStatusName(dependencyStatus));
  }
}

void Configuration::FetchDataAsync() {
  Debugger::Log("Fetching data... at Configuration.FetchDataAsync");
  // The client answers on a thread of its own; the answer is read and stored on the main thread.
  rt::vendor::Services::remoteConfig()->FetchAsync(0, [](rt::vendor::TaskOutcome outcome) {
    // outcome is captured by value, since the client's callback may have returned before the main
    // thread runs this.
    TaskManager::ExecuteOnMainThread([outcome] { FetchComplete(outcome); });
  });
}

void Configuration::FetchComplete(rt::vendor::TaskOutcome outcome) {
  using rt::vendor::TaskOutcome;
  // The outcome only selects a log line; the client's own last fetch status, read below, decides
  // whether anything is stored.
  if (outcome == TaskOutcome::Canceled)
    Debugger::Log("Fetch canceled at Configuration.FetchDataAsync");
  else if (outcome == TaskOutcome::Faulted)
    Debugger::Log("Fetch encountered an error at Configuration.FetchDataAsync");
  else if (outcome == TaskOutcome::Completed)
    Debugger::Log("Fetch completed successfully at Configuration.FetchDataAsync");
  auto remote = rt::vendor::Services::remoteConfig();
  switch (remote->lastFetchStatus()) {
    case rt::vendor::FetchStatus::Success: {
      // Activation has to precede the read, because GetString does not return a fetched value
      // until it is activated.
      remote->ActivateFetched();
      std::string text = remote->GetString(kRemoteKey);
      auto list = ParseZoneList(text);
      if (!list) {
        Debugger::LogError("Configuration JsonDeserializationException : ", list.error().Text());
      } else {
        ReportLeftOut("Configuration.FetchComplete", list->leftOut);
        // An empty array parses without an error but is not stored, so a remote text with no
        // usable zone leaves the last good list in place for the next start.
        if (!list->zones.empty()) {
          rt::Prefs::SetString(kZoneKey, text);
          rt::Prefs::Save();
        }
      }
      Debugger::Log("Remote data loaded and ready (last fetch time ", rt::data::DateTime::UtcNow().ToString(), ").");
      break;
    }
    case rt::vendor::FetchStatus::Failure:
      switch (remote->lastFetchFailureReason()) {
        case rt::vendor::FetchFailureReason::Throttled:
          Debugger::Log("Fetch throttled until ", remote->throttledEndTime());
          break;
        case rt::vendor::FetchFailureReason::Error:
          Debugger::Log("Fetch failed for unknown reason");
          break;
        case rt::vendor::FetchFailureReason::Invalid:
          break;
      }
      break;
    case rt::vendor::FetchStatus::Pending:
      Debugger::Log("Latest Fetch call still pending.");
      break;
  }
}

const InterstitialZone* Configuration::GetZoneByCondition(const std::string& zone, bool isEnter) const {
  if (!zoneList) return nullptr;
  const auto& index = isEnter ? inIndex_ : outIndex_;
  // The returned pointer refers into zoneList and is valid only until the next SetZoneList or the
  // end of this object.
  auto it = index.find(zone);
  return it == index.end() ? nullptr : &(*zoneList)[it->second];
}

std::optional<std::vector<const Order*>> Configuration::GetOrdersByFilter(AdManager::AdType typeFilter,
                                                                         const std::string* networkFilter) const {
  // The results point into order, so they must not be kept across a change to that vector.
  std::vector<const Order*> out;
  for (const Order& o : order)
    if (o.adType == typeFilter && (!networkFilter || o.adNetwork == *networkFilter)) out.push_back(&o);
  if (out.empty()) return std::nullopt;
  return out;
}

std::string Configuration::Validate() const {
  if (!zoneList) return "Error: zoneList is null";
  // A single banner, interstitial or video order for another network is enough to fail, even next
  // to admob ones. Orders of kind NONE are not checked, and an empty order list passes.
  for (const Order& o : order) {
    bool kind = o.adType == AdManager::AdType::BANNER || o.adType == AdManager::AdType::INTERSTITIAL ||
                o.adType == AdManager::AdType::VIDEO;
    if (kind && o.adNetwork != "admob") return "Error: admob is not exist!";
  }
  return "success";
}

}  // namespace Pallomir::Promotion
