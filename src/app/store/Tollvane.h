#pragma once
// The billing facade: everything the game buys, restores or opens in the platform's store goes
// through here (and its adapter IAPHelper). Results reach callers as text, the name of a RESULT value
// or the platform's failure-reason name; callers test for "success" and credit the product themselves,
// inside the callback (PurchaseGrant::Grant), so that the grant and the facade's pending record are
// stored in one save.
//
// The buyer state, the game's no-ads state: whether the player has ever bought something. A buyer is
// offered no interstitial, and the application root stops the ad services for a buyer at every start.
// Stored under the buyer key, the application's package identifier followed by ".isRich", as "yes" or
// "no". Every successful purchase makes a buyer.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/vendor/Store.h"

namespace Pallomir::Store {

class Tollvane {
 public:
  using ResultCallback = std::function<void(const std::string& result)>;
  using RestoreCallback = std::function<void(const std::string& result, const std::vector<std::string>& ids)>;

  // The flag, read from the store on first use. A wallet holding a non-consumable item (the no-ads
  // pack, say) makes a non-buyer a buyer, stored at once.
  static bool IsRich();
  // Sets the flag and stores "yes" or "no" under the buyer key (not saved: the caller saves).
  static void SetIsRich(bool value);
  static std::string BuyerKey();

  // Buys the catalogue product whose price id is `priceID`. The callback hears exactly once, except
  // after "Uninitialized": the store is then prepared and the purchase asked again, and the callback
  // hears a second time with that outcome. A purchase asked for while another is under way is
  // refused with "AlreadyOnProccess". On "success" the purchase is held as a pending grant (saved)
  // before the callback runs; the callback's own save stores the grant and the record's removal.
  static void AskForBuy(const std::string& priceID, bool consumable, ResultCallback callback);
  // Restores the non-consumables (`ids`: the restored product ids). Answers once, or again after
  // "Uninitialized" as AskForBuy does. A null callback is allowed (the start's own restore).
  static void RestoreAllPurchases(RestoreCallback callback);
  static void PrepareStore(ResultCallback callback);
  // The store page of the game (no parameter) or of `storeParam`; the review page when asked.
  static void OpenStore(const std::optional<std::string>& storeParam = std::nullopt, bool reviewPage = false);
  static void SearchStore(const std::string& keyword);
  // Credits the non-consumables with these price ids that the wallet lacks (not saved).
  static void UpdateInventory(const std::vector<std::string>& itemids);
  static void DisableCashPurchase();
  static void DisableShopItemByPriceID(const std::string& priceID);
  static void Refund(const std::string& priceID);
  static std::optional<rt::vendor::SubscriptionInfo> GetSubscriptionInfoById(const std::string& id);
  static std::vector<std::pair<std::string, rt::vendor::SubscriptionInfo>> GetSubscriptionInfoList();

  // Hands the buyer state to the screen manager (ScreenServices), so popups and screen changes ask it.
  static void InstallBuyerState();
  // Registers the facade with the catalogue holder (its start prepares the store, after granting what
  // an earlier run left pending) and the buyer state with the screen manager.
  static void Install();
  static void Reset();
};

}  // namespace Pallomir::Store
