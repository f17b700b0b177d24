/*
 * Passes purchases and restores on to the Tollvane facade and reports the outcome through
 * callbacks. A purchase is credited and saved before its caller hears of it; a restore first needs
 * the player's consent in a system alert. The class holds no state of its own: what a request
 * needs travels in the lambdas it hands on.
 */
#include "popups/generic/StoreService.h"

#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Locale.h"
#include "framework/platform/Platform.h"
#include "framework/store/ShopItem.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Prefs.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Platform;

void StoreService::ProcessBuyItem(const Pallomir::ShopItem* item, ResultCallback buyCallback) {
  Debugger::Assert(item != nullptr, "item is null");
  // The assertion reports the mistake; this branch still answers the caller and keeps the code
  // below from reading a null item.
  if (!item) {
    Platform::SafeCallback(buyCallback, std::string(Pallomir::Store::ToString(Pallomir::Store::RESULT::InvalidId)));
    return;
  }
  Debugger::Assert(item->IsSellable(), "item is not sellable :" + item->id);
  Debugger::Log("StoreService.ProcessBuyItem >>> ", item->id);
  if (!item->IsCashPrice()) {
    if (item->IsActionPrice())
      Debugger::Assert(false, "Action Price item buy : " + item->id);
    else
      Debugger::Assert(false, "StoreService::ProcessBuyItem - Plz Don't use CoinPrice at ProcessBuyItem!!");
    // Answered all the same, so a caller waiting behind a lock is let go.
    Platform::SafeCallback(buyCallback, std::string(Pallomir::Store::ToString(Pallomir::Store::RESULT::InvalidId)));
    return;
  }
  // A copy, because the answer may come after the caller's item is gone; the lambda carries its
  // own.
  const Pallomir::ShopItem product = *item;
  Pallomir::Store::Tollvane::AskForBuy(product.GetPriceID(), product.consumable(), [product, buyCallback](const std::string& result) {
    if (Pallomir::Store::IsSuccess(result)) {
      // Credited and saved ahead of the callback, so the caller already sees the new balance in
      // the wallet.
      Pallomir::Wallet::Gain(product, "iap", 0.f);
      Pallomir::Wallet::Save();
    }
    Debugger::Log("StoreService.ProcessBuyItem <<< : ", result, " ", product.id);
    Platform::SafeCallback(buyCallback, result);
  });
}

void StoreService::ProcessRestoreAllPurchasesDetail(RestoreCallback callback) {
  Debugger::Assert(static_cast<bool>(callback), "StoreService.ProcessRestoreAllPurchasesDetail : callback is null");
  Debugger::Log("StoreService.ProcessRestoreAllPurchasesDetail >>>");
  const std::string message = Locale::GetString(std::string("restore_message")).value_or("restore_message");
  // The alert's answer decides the path: only a yes reaches the store, and a cancel leaves the
  // restored mark alone.
  Platform::SystemAlert("restore", message, "ok", std::string("cancel"), [callback](bool ok) {
    if (!ok) {
      Pallomir::TaskManager::DoNextFrame([callback] { Platform::SafeCallback(callback, std::string(), std::vector<std::string>{}); }, 1);
      return;
    }
    Pallomir::Store::Tollvane::RestoreAllPurchases([callback](const std::string& result, const std::vector<std::string>& ids) {
      if (Pallomir::Store::IsSuccess(result)) {
        rt::Prefs::SetInt(kRestoredKey, 1);
        Debugger::Log("StoreService.ProcessRestoreAllPurchasesDetail <<< ");
      }
      // Every outcome is passed on: the caller's wait ends either way.
      Platform::SafeCallback(callback, result, ids);
    });
  });
}

// The same flow, alert included, for callers that have no use for the list of restored ids.
void StoreService::ProcessRestoreAllPurchases(ResultCallback callback) {
  ProcessRestoreAllPurchasesDetail([callback](const std::string& result, const std::vector<std::string>&) {
    Platform::SafeCallback(callback, result);
  });
}
