/*
 * Carries purchases and restores from the game to IAPHelper and brings the answers back as text.
 * Buy and Restore check what they can locally, send the request, and on "Uninitialized" prepare
 * the store and repeat the request once. A successful purchase of a catalogue product sets the
 * buyer flag, is reported to analytics and is written down through PurchaseGrant before the
 * caller's callback credits it. The buyer flag is cached in memory over a stored preference, and
 * the catalogue is looked up afresh through Context whenever it is needed.
 */
#include "app/store/Tollvane.h"

#include <memory>
#include <optional>

#include "app/store/IAPHelper.h"
#include "app/store/ProductCheck.h"
#include "app/store/PurchaseGrant.h"
#include "app/store/StoreResult.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/GameAnalytics.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/ScreenServices.h"
#include "services/ads/AdManager.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"
#include "services/attribution/AppsFlyerManager.h"

using Pallomir::Diagnostics::Debugger;

namespace Pallomir::Store {

namespace {

// Three states: empty means not read yet, otherwise the cached answer. IsRich fills it, SetIsRich
// overwrites it and Reset empties it, so the next question goes back to the preference store.
std::optional<bool>& Flag() {
  static std::optional<bool> flag;
  return flag;
}

// Exists for its initializer, which registers Reset before the program's main code runs.
const bool kReset = rt::RegisterReset(rt::Layer::App, "Tollvane", &Tollvane::Reset);

// Lets the screen code ask for the buyer state through its own interface. It keeps no copy of the
// flag, so a purchase shows at the next question.
class BuyerState final : public IBuyerState {
 public:
  bool IsRich() override { return Tollvane::IsRich(); }
};

bool NetworkMissing() { return rt::net::Reachability() == rt::net::NetworkReachability::NotReachable; }

TollvaneContext* Catalogue() { return Context::Tollvane.get(); }

// Returns the catalogue's own item, not a copy, which is how DisableShopItemByPriceID can change
// it. An empty id is turned away first, because it would otherwise match a product whose price id
// is empty.
ShopItem* ProductByPriceID(const std::string& priceID) {
  TollvaneContext* c = Catalogue();
  if (!c || priceID.empty()) return nullptr;
  for (ShopItem& s : c->shopItems)
    if (s.GetPriceID() == priceID) return &s;
  return nullptr;
}

void LogPrepared(const std::string& result) {
  FirebaseAnalyticsHelper::logEvent("Tollvane.PrepareStore", {IsSuccess(result) ? "success" : "fail", result});
}

// The wallet lacks the non-consumable's first reward, or holds it without the count the package sets.
bool Lacks(const ShopItem& product) {
  // Without reward packages there is nothing the wallet could lack, so UpdateInventory credits
  // nothing.
  if (product.rewards.empty()) return false;
  const ShopItem::Package& first = product.rewards.front();
  const InventoryItem* held = Wallet::Get(first.itemId);
  // The last test covers an item held in a limited number while the package grants it without
  // limit: a wallet with 3 still lacks the product, and a restore must credit it.
  return !held || held->count == 0 || (InventoryItem::IsInfiniteCount(first.count) && !held->IsInfinite());
}

// Sends the sale to two services in different forms: the attribution event takes the price as
// catalogue text, the business event takes whole cents, so "4.99" goes out as 499.
void ReportSuccess(const ShopItem& product, const std::string& transactionID) {
  rt::vendor::StringMap dict{{"orderID", transactionID},       {"item", product.productId},
                             {"af_currency", "USD"},            {"af_content_id", product.productId},
                             {"af_revenue", product.price},     {"af_quantity", "1"}};
  AppsFlyerManager::TrackRichEvent("af_purchase", dict);
  // The order id is purchase data: the log names it only in part.
  std::string line = "Tollvane.AskForBuy::orderID : af_purchase_dict : ";
  for (const char* key : {"orderID", "item", "af_currency", "af_content_id", "af_revenue", "af_quantity"}) {
    // The attribution event above carries the full order id; the mask applies to the log line
    // alone.
    std::string value = std::string(key) == "orderID" ? PurchaseGrant::MaskOrderId(transactionID) : dict[key];
    line += std::string(key) + " : " + value + " ";
  }
  Debugger::Log(line);
  // A price that does not parse skips the business event and logs an error instead of reporting a
  // wrong amount. The purchase itself goes on.
  if (auto cents = ProductCheck::PriceInCents(product.price)) {
    if (auto ga = rt::vendor::Services::gameAnalytics()) ga->NewBusinessEvent("USD", *cents, product.id, product.id, "iap");
  } else {
    Debugger::LogError("Tollvane.AskForBuy : the price of ", product.id, " is not a number; no business event");
  }
}

}  // namespace

std::string Tollvane::BuyerKey() { return NativeInterface::GetBundleIdentifier() + ".isRich"; }

bool Tollvane::IsRich() {
  auto& flag = Flag();
  if (!flag) flag = rt::Prefs::GetString(BuyerKey()) == "yes";
  // While the flag is false the wallet is asked on every call, so a non-consumable that arrives
  // later is still noticed. Once it is true the wallet is no longer asked. SetIsRich writes to the
  // same optional that `flag` refers to, so the return below sees the new value.
  if (!*flag && Wallet::hasNonConsumable()) SetIsRich(true);
  return *flag;
}

void Tollvane::SetIsRich(bool value) {
  // Cache and preference change together; setting one alone would make the answer differ after a
  // Reset or a restart.
  Flag() = value;
  rt::Prefs::SetString(BuyerKey(), value ? "yes" : "no");
}

void Tollvane::InstallBuyerState() { ScreenServices::SetBuyerState(std::make_shared<BuyerState>()); }

void Tollvane::Install() {
  InstallBuyerState();
  TollvaneContext::prepareStore = [](std::function<void(const std::string&)> done) {
    // Pending grants come first and do not depend on the preparation's outcome: they need the
    // catalogue, the wallet and the level data, not a working store connection, so an offline
    // start can still deliver them.
    PurchaseGrant::GrantPending();
    PrepareStore(std::move(done));
  };
}

void Tollvane::Reset() { Flag().reset(); }

// ---- Purchase -------------------------------------------------------------------------------------

namespace {

// One request; `retried` once the store was prepared after an "Uninitialized" answer. That answer is
// not passed on: the caller hears once, with the outcome of the repeated request (or the failed
// preparation's), so a lock it holds until the answer always comes off, and comes off once.
void Buy(const std::string& priceID, bool consumable, Tollvane::ResultCallback callback, bool retried) {
  // The checks run from the cheapest to the one about the outside world, and each answers the
  // callback before returning, so a caller waiting for an answer is released even when no request
  // is sent.
  if (priceID.empty()) {
    Debugger::Assert(false, "Tollvane.AskForBuy::priceID is null");
    Platform::SafeCallback(callback, ToString(RESULT::InvalidPriceId));
    return;
  }
  ShopItem* product = ProductByPriceID(priceID);
  if (!product) {
    // The unknown id is cut to 64 characters to keep the log line short whatever was passed in.
    Debugger::Assert(false, "Tollvane.AskForBuy::Invalied priceID : " + priceID.substr(0, 64));
    Platform::SafeCallback(callback, ToString(RESULT::InvalidPriceId));
    return;
  }
  if (NetworkMissing()) {
    Debugger::Log("Tollvane.AskForBuy::Network Missing, Please check network status");
    Platform::SafeCallback(callback, ToString(RESULT::NetworkNotReachable));
    return;
  }
  Platform::SetRecoverPoint("tollvane");
  if (AdManager* ads = AdManager::Get()) ads->SkipInterstitial(50.f);
  // Taken just before the request, so the logged seconds cover the store's answer. A repeated
  // request passes here again and starts its own count, without the preparation's time.
  const double requested = static_cast<double>(rt::Time::realtimeSinceStartup());
  FirebaseAnalyticsHelper::logEvent("purchase", {"try", priceID});
  // The answer may come after this function has returned, so the callback captures the id and
  // looks the product up again instead of keeping a pointer into a catalogue that may have
  // changed.
  const std::string id = product->id;
  IAPHelper::Get()->Purchase(id, [priceID, consumable, callback, requested, id, retried](const std::string& result,
                                                                                         const std::string& transactionID) {
    const bool ok = IsSuccess(result);
    const double seconds = static_cast<double>(rt::Time::realtimeSinceStartup()) - requested;
    FirebaseAnalyticsHelper::logEvent("purchase", {ok ? "success" : "fail", priceID, result, seconds, transactionID});
    TollvaneContext* c = Catalogue();
    const ShopItem* bought = c ? c->GetShopItemByID(id) : nullptr;
    if (ok && bought) {
      // Set before Hold, whose immediate save then stores the buyer flag along with the pending
      // record.
      Tollvane::SetIsRich(true);
      ReportSuccess(*bought, transactionID);
      // Saved before anyone hears of it; its removal rides on the caller's save of the grant.
      PurchaseGrant::Hold(id, transactionID);
      // Must follow Hold, and must not be saved by itself. If the game is killed before the next
      // save, storage still has the record and the next start grants it; if the caller's Grant
      // saves, the rewards and the removal are stored together.
      PurchaseGrant::Release(id);
    } else if (!ok) {
      Debugger::LogWarning("Tollvane.AskForBuy fail : ", result);
    }
    // `retried` limits this to one round. A second "Uninitialized" falls through and is given to
    // the caller as the result, so a store that never becomes ready cannot cause an endless loop.
    if (result == ToString(RESULT::Uninitialized) && !retried) {
      Tollvane::PrepareStore([priceID, consumable, callback](const std::string& initResult) {
        LogPrepared(initResult);
        if (IsSuccess(initResult))
          Buy(priceID, consumable, callback, true);
        else
          Platform::SafeCallback(callback, initResult);
      });
      // Leaves without answering: the preparation's callback now has that duty, and answering here
      // too would make the caller hear twice.
      return;
    }
    Platform::SafeCallback(callback, result);
    // Runs after the callback so that it also stores what the callback left in the preference
    // store's memory. Saving before it would store the record's removal without the grant.
    rt::Prefs::Save();
  });
}

// Same shape as Buy, with one repeat after a preparation. Failures found here answer with an empty
// id list. Nothing is credited on success; the ids are handed to the caller.
void Restore(Tollvane::RestoreCallback callback, bool retried) {
  if (NetworkMissing()) {
    Debugger::Log("Tollvane.RestoreAllPurchases - Network Missing, Please check network status");
    Platform::SafeCallback(callback, ToString(RESULT::NetworkNotReachable), std::vector<std::string>{});
    return;
  }
  Platform::SetRecoverPoint("tollvane");
  IAPHelper::Get()->RestoreAllPurchases([callback, retried](const std::string& result, const std::vector<std::string>& ids) {
    FirebaseAnalyticsHelper::logEvent("Tollvane.Restore", {IsSuccess(result) ? "success" : "fail", result});
    if (result == ToString(RESULT::Uninitialized) && !retried) {
      Tollvane::PrepareStore([callback](const std::string& initResult) {
        LogPrepared(initResult);
        if (IsSuccess(initResult))
          Restore(callback, true);
        else
          Platform::SafeCallback(callback, initResult, std::vector<std::string>{});
      });
      return;
    }
    Platform::SafeCallback(callback, result, ids);
  });
}

}  // namespace

void Tollvane::AskForBuy(const std::string& priceID, bool consumable, ResultCallback callback) {
  Buy(priceID, consumable, std::move(callback), false);
}

void Tollvane::RestoreAllPurchases(RestoreCallback callback) { Restore(std::move(callback), false); }

// ---- Preparation ----------------------------------------------------------------------------------

void Tollvane::PrepareStore(ResultCallback callback) {
  // Checked here as well as in Buy and Restore, because the start's preparation comes straight to
  // this method and the connection may drop between a request and its repeat.
  if (NetworkMissing()) {
    Debugger::LogWarning("Tollvane.PrepareStore failed with NetworkReachability(",
                         rt::net::ReachabilityName(rt::net::Reachability()), ")");
    Platform::SafeCallback(callback, ToString(RESULT::NetworkNotReachable));
    return;
  }
  IAPHelper::Get()->InitEngineIAP(std::move(callback));
}

// ---- Store pages and the catalogue ----------------------------------------------------------------

void Tollvane::OpenStore(const std::optional<std::string>& storeParam, bool reviewPage) {
  Platform::SetRecoverPoint("tollvane");
  IAPHelper::Get()->OpenStore(storeParam, reviewPage);
}

void Tollvane::SearchStore(const std::string& keyword) {
  Platform::SetRecoverPoint("tollvane");
  IAPHelper::Get()->SearchStore(keyword);
}

void Tollvane::UpdateInventory(const std::vector<std::string>& itemids) {
  for (const std::string& id : itemids) {
    const ShopItem* product = ProductByPriceID(id);
    if (product && !product->consumable()) {
      // A non-consumable the wallet already has is passed over silently, so running the same list
      // twice does not credit it twice. Unknown ids and consumables end in the log line below.
      if (Lacks(*product)) {
        Debugger::Log("Tollvane.UpdateInventory.. Restoring : ", product->name);
        Wallet::Gain(*product, "restore", 0.f);
      }
      continue;
    }
    Debugger::Log("Tollvane.UpdateInventory Skipping Item : ", id.substr(0, 64));
  }
}

void Tollvane::DisableCashPurchase() {
  Debugger::Log("DisableCashPurchase");
  if (TollvaneContext* c = Catalogue())
    for (ShopItem& s : c->shopItems)
      if (s.IsCashPrice()) s.enabled = false;
}

void Tollvane::DisableShopItemByPriceID(const std::string& priceID) {
  Debugger::Log("DisableShopItemByPriceID:", priceID);
  if (ShopItem* s = ProductByPriceID(priceID)) s->enabled = false;
}

void Tollvane::Refund(const std::string& priceID) {
  // An unknown price id does nothing, as there is no product to take back.
  if (const ShopItem* s = ProductByPriceID(priceID)) Wallet::Refund(*s);
}

std::optional<rt::vendor::SubscriptionInfo> Tollvane::GetSubscriptionInfoById(const std::string& id) {
  Debugger::Log("Tollvane.GetSubscriptionInfoById");
  return IAPHelper::Get()->GetSubscriptionInfoById(id);
}

std::vector<std::pair<std::string, rt::vendor::SubscriptionInfo>> Tollvane::GetSubscriptionInfoList() {
  Debugger::Log("Tollvane.GetSubscriptionInfoList");
  return IAPHelper::Get()->GetSubscriptionInfoList();
}

}  // namespace Pallomir::Store
