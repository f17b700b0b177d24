/*
 * Turns ad requests of the test server into calls on the ad services and answers with text. AdShow
 * looks up an order in the configuration, creates the ad itself and keeps it in one shared
 * ShownAds holder, which outlives the request because loading ends in a callback.
 * CallAdManagerMethod goes through the manager instead and leaves that holder alone. GetAdConfig
 * writes the same orders and zones as JSON. ClearShownAds, registered as a reset hook, empties the
 * holder.
 */
#include "testserver/commands/AdCommands.h"

#include <algorithm>

#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "services/ads/AdManager.h"
#include "services/ads/Banner.h"
#include "services/ads/Configuration.h"
#include "services/ads/Interstitial.h"
#include "services/ads/Video.h"
#include "testserver/server/ReplyText.h"

namespace QXH::Requests {
namespace {

using Pallomir::Promotion::Configuration;
using Pallomir::Promotion::Order;

struct ShownAds {
  std::unique_ptr<Pallomir::Promotion::Banner> banner;
  std::unique_ptr<Pallomir::Promotion::Interstitial> interstitial;
  std::unique_ptr<Pallomir::Promotion::Video> video;
};
// Built on first use, so the holder exists whenever a command or the reset hook asks for it.
ShownAds& Ads() {
  static ShownAds ads;
  return ads;
}
const bool kReset = rt::RegisterReset(rt::Layer::TestServer, "QXH.AdShow", &ClearShownAds);

// The configuration's first order of that kind and network; none when it has none.
const Order* ConfiguredOrder(AdManager::AdType type, const std::string& network) {
  // Null without a configuration or a matching order; AdShow turns that into a failure reply. When
  // several orders match, only the first counts.
  Configuration* config = AdManager::Config();
  if (!config) return nullptr;
  auto orders = config->GetOrdersByFilter(type, &network);
  if (!orders || orders->empty()) return nullptr;
  return orders->front();
}

bool NamesUnit(const Order& order, const std::string& key) {
  // A missing key1 arrives as an empty string, so it is refused here before it could equal an
  // empty primaryKey.
  if (key.empty()) return false;
  return order.primaryKey == key || std::find(order.placementID.begin(), order.placementID.end(), key) != order.placementID.end();
}

nlohmann::ordered_json OrderJson(const Order& o) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["adNetwork"] = o.adNetwork;
  j["adType"] = AdManager::Name(o.adType);
  j["primaryKey"] = o.primaryKey;
  j["placementID"] = o.placementID;
  j["label"] = o.label;
  return j;
}

nlohmann::ordered_json ZonesJson(const Configuration& c) {
  // A configuration without a zone list gives JSON null, which differs from the empty array of a
  // list that has no zones.
  if (!c.zoneList) return nullptr;
  nlohmann::ordered_json zones = nlohmann::ordered_json::array();
  for (const auto& z : *c.zoneList)
    zones.push_back({{"Name", z.Name}, {"When", Pallomir::Promotion::InterstitialZone::WhenName(z.When)}, {"Interval", z.Interval}});
  return zones;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void ClearShownAds() {
  // Each ad gets its Destroy before its owner is released. The assignment then empties all three
  // slots, so a late load callback no longer finds its own pointer there and shows nothing.
  ShownAds& ads = Ads();
  if (ads.banner) ads.banner->Destroy();
  if (ads.interstitial) ads.interstitial->Destroy();
  if (ads.video) ads.video->Destroy();
  ads = ShownAds{};
}

JobRequest::Outcome AdShow::Process() {
  const std::string type = Text("adtype").value_or(std::string());
  const std::string network = Text("network").value_or(std::string());
  const std::string key1 = Text("key1").value_or(std::string());
  ShownAds& ads = Ads();
  if (type == "banner") {
    const Order* order = ConfiguredOrder(AdManager::AdType::BANNER, network);
    // Only the network's first banner order is searched for key1. The check comes before the
    // Destroy, so a refused request leaves the current banner in place.
    if (!order || !NamesUnit(*order, key1)) return Failure("AdShow: the configuration has no banner " + key1 + " of " + network);
    if (ads.banner) ads.banner->Destroy();
    ads.banner = Pallomir::Promotion::Banner::Create(network, key1, true);
    Pallomir::Promotion::Banner* banner = ads.banner.get();
    banner->Initialize();
    // The callback holds a plain pointer and may run after another request has replaced the
    // banner, so it compares that pointer with the stored one and calls Show only on a match. The
    // banner is stored before Load, so the comparison also works if the callback runs at once.
    banner->Load([banner](bool loaded) {
      rt::Log::Info(std::string("banner load : ") + TrueFalse(loaded));
      if (loaded && Ads().banner.get() == banner) banner->Show();
    });
  } else if (type == "interstitial") {
    const Order* order = ConfiguredOrder(AdManager::AdType::INTERSTITIAL, network);
    if (!order) return Failure("AdShow: the configuration has no interstitial of " + network);
    if (ads.interstitial) ads.interstitial->Destroy();
    ads.interstitial = Pallomir::Promotion::Interstitial::Create(network, order->primaryKey, order->placementID);
    Pallomir::Promotion::Interstitial* ad = ads.interstitial.get();
    ad->Initialize();
    ad->Load([ad, network](bool loaded) {
      rt::Log::Info("interstitial load : " + network + " res:" + TrueFalse(loaded));
      if (!loaded || Ads().interstitial.get() != ad) return;
      // network is captured by value because the callback may run after Process has returned and
      // its locals are gone.
      ad->Show("appium", nullptr, [network](bool clicked) {
        rt::Log::Info("interstitial show : " + network + " click:" + TrueFalse(clicked));
      });
    });
  } else if (type == "video") {
    const Order* order = ConfiguredOrder(AdManager::AdType::VIDEO, network);
    if (!order) return Failure("AdShow: the configuration has no video of " + network);
    if (ads.video) ads.video->Destroy();
    ads.video = Pallomir::Promotion::Video::Create(network, order->primaryKey, order->placementID);
  } else {
    rt::Log::Error("Unknown adType: " + type);
  }
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome CallAdManagerMethod::Process() {
  const std::string mname = Text("mname").value_or(std::string());
  const std::string p1 = Text("p1").value_or(std::string());
  const std::string zone = Text("p2").value_or(std::string());
  // Stays false for an unknown method, a missing manager or a p1 other than the two kinds; only
  // the unknown method is logged.
  bool result = false;
  if (mname == "show_ad") {
    if (AdManager* manager = AdManager::Get()) {
      if (p1 == "interstitial") {
        // One question of the gate (it may use up a skip), then the show that trusts it.
        result = manager->IsPossibleToShowInterstitial(zone, true);
        if (result) manager->ShowCheckedInterstitial(zone, true, nullptr);
      } else if (p1 == "video") {
        result = manager->IsPossibleToShowVideo();
        if (result) manager->ShowVideo(zone, nullptr, 0);
      }
    }
  } else {
    rt::Log::Error("Unknown method name in AdManagerV4 : " + mname);
  }
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["result"] = TrueFalse(result);
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetAdConfig::Process() {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  if (Configuration* c = AdManager::Config()) {
    nlohmann::ordered_json config = nlohmann::ordered_json::object();
    config["order"] = nlohmann::ordered_json::array();
    for (const Order& o : c->order) config["order"].push_back(OrderJson(o));
    config["zoneList"] = ZonesJson(*c);
    value["config"] = config;
    value["zoneList"] = ZonesJson(*c);
  } else {
    value["config"] = nullptr;
    value["zoneList"] = nullptr;
  }
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetInterstitialZones::Process() { return Answer(Responses::StringResponse()); }

JobRequest::Outcome SetTestDevice::Process() {
  (void)Text("audienceNetwork");
  (void)Text("admob");
  return Answer(Responses::StringResponse());
}

}  // namespace QXH::Requests
