/*
 * Reports gains and uses of items to the analytics service through two helpers, one for design
 * events and one for resource events. The public functions differ in which helpers they call, in
 * the flow direction and in the item type. Without an analytics service the reports are dropped
 * silently.
 */
#include "popups/common/PopupEconomy.h"

#include "engine/GameManager.h"
#include "runtime/vendor/GameAnalytics.h"
#include "runtime/vendor/Services.h"

namespace PopupEconomy {

namespace {

// The amount travels as the event's value, not in the id. The stage name is read at the moment of
// the call, so report before moving to another stage.
void Design(std::string_view verb, std::string_view itemId, int amount) {
  std::string id = "resource:" + std::string(verb) + ":" + std::string(itemId) + ":" + GameManager::LastStageNameForGA();
  if (auto ga = rt::vendor::Services::gameAnalytics()) ga->NewDesignEvent(id, static_cast<float>(amount));
}

// The item id is passed twice, as the currency and as the item.
void Resource(rt::vendor::GAResourceFlowType flow, std::string_view itemId, int amount, std::string_view itemType) {
  if (auto ga = rt::vendor::Services::gameAnalytics())
    ga->NewResourceEvent(flow, itemId, static_cast<float>(amount), itemType, itemId);
}

}  // namespace

void Gained(std::string_view itemId, int amount) {
  Design("gain", itemId, amount);
  Resource(rt::vendor::GAResourceFlowType::Source, itemId, amount, "game");
}

void GainDesignEvent(std::string_view itemId, int amount) { Design("gain", itemId, amount); }

void Used(std::string_view itemId, int amount) {
  Design("use", itemId, amount);
  Resource(rt::vendor::GAResourceFlowType::Sink, itemId, amount, "game");
}

void UseDesignEvent(std::string_view itemId, int amount) { Design("use", itemId, amount); }

// Both resource events carry the full amount: 100 coins arrive as 100 under "iap" and 100 under
// "game".
void GainedByPurchase(std::string_view itemId, int amount) {
  Resource(rt::vendor::GAResourceFlowType::Source, itemId, amount, "iap");
  Design("gain", itemId, amount);
  Resource(rt::vendor::GAResourceFlowType::Source, itemId, amount, "game");
}

void EconomyLog(From, Kind, std::string_view, int) {
  // The tracker's economy log belongs to the services layer; it is reached from here once it exists.
}

}  // namespace PopupEconomy
