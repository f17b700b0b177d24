#pragma once
// A wrapper over the billing facade that no screen uses: it buys a catalogue product and credits it
// (in the purchase's one save), and asks the player before restoring purchases. Every request answers
// its callback once.
#include <functional>
#include <string>
#include <vector>

namespace Pallomir {
class ShopItem;
}

class StoreService {
 public:
  using ResultCallback = std::function<void(const std::string& result)>;
  using RestoreCallback = std::function<void(const std::string& result, const std::vector<std::string>& ids)>;

  static constexpr const char* kRestoredKey = "PallomirPlatform.Tollvane.Restored";

  // Buys a product sold for money (a cash price); a product with an action price, or none, is refused
  // with an assertion and "InvalidId" (nobody would otherwise hear of it).
  static void ProcessBuyItem(const Pallomir::ShopItem* item, ResultCallback buyCallback);
  // Asks first ("restore", the text "restore_message", "ok" / "cancel"); a cancel answers one frame
  // later with an empty result.
  static void ProcessRestoreAllPurchasesDetail(RestoreCallback callback);
  static void ProcessRestoreAllPurchases(ResultCallback callback);
};
