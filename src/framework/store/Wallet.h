#pragma once
// The player's items by id. All code goes through the static facade Pallomir::Wallet, which forwards
// to the one WalletInstance in use. The wallet never saves by itself: callers call Save after a change.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/store/InventoryItem.h"
#include "framework/store/ShopItem.h"

class TollvaneContext;

namespace Pallomir {

// Where gains and uses are reported; the services layer sets these (the maker's event tracker).
struct WalletReports {
  using ItemReport = std::function<void(const std::string& id, int change, int total, const std::string& where, float price)>;
  inline static ItemReport logItemBuy;
  inline static ItemReport logItemEarn;
  inline static ItemReport logItemUse;
};

class WalletInstance {
 public:
  explicit WalletInstance(const TollvaneContext* context);

  bool loaded() const { return loaded_; }
  bool Load();
  bool Save();
  InventoryItem* Get(const std::string& id);
  int GetItemCount(const std::string& id);
  void Gain(const ShopItem& newItem, const std::string& where, float unitPrice);
  void Gain(const std::string& inventoryItemId, int count, const std::string& where, float unitPrice);
  bool Use(const std::string& id, int count, const std::string& where, float unitPrice);
  void Refund(const ShopItem& newItem);
  std::vector<std::unique_ptr<InventoryItem>>& inventory();
  bool hasNonConsumable() const;
  void MigrationFromBalanceToInventory(const std::string& inventoryItemId);

  // The record text "wallet_inventory" would hold now, e.g. ["coin", 350, "bomb", 2].
  std::string RecordText() const;

 private:
  void WarnIfUnloaded() const;
  InventoryItem* FindOrCreate(const std::string& id);

  const TollvaneContext* cntx_;
  std::vector<std::unique_ptr<InventoryItem>> items_;
  bool loaded_ = false;
  // Set when the stored record could not be read whole; its text is kept aside before it is replaced.
  std::string unreadRecord_;
};

class Wallet {
 public:
  using ItemChanged = std::function<void(InventoryItem& item, int change)>;
  using LoadingDone = std::function<void()>;

  static WalletInstance* current();
  // Saves a loaded current wallet first, then replaces it.
  static void SetCurrent(std::unique_ptr<WalletInstance> value);
  static bool IsValid();

  static InventoryItem* Get(const std::string& id);
  static int GetItemCount(const std::string& id);
  static void Gain(const ShopItem& newItem, const std::string& where, float unitPrice);
  static void Gain(const std::string& inventoryItemId, int count, const std::string& where, float unitPrice);
  static bool Use(const std::string& id, int count, const std::string& where, float unitPrice);
  static void Refund(const ShopItem& newItem);
  static bool Save();
  static std::vector<std::unique_ptr<InventoryItem>>* inventory();
  static bool hasNonConsumable();
  static void MigrationFromBalanceToInventory(const std::string& inventoryItemId);

  // Handlers run in the order they were added, on the thread that changed the wallet.
  static int AddItemChanged(ItemChanged handler);
  static void RemoveItemChanged(int id);
  static int AddLoadingDone(LoadingDone handler);
  static void RemoveLoadingDone(int id);
  static void FireItemChangedEvent(InventoryItem& item, int count);
  static void FireLoadingDoneEvent();

  // Tests and shutdown: drops the current wallet without saving and removes every handler.
  static void Reset();
};

}  // namespace Pallomir
