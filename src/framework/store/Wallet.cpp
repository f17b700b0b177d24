/*
 * Keeps the player's items in memory and moves them to and from one preferences record, a flat
 * JSON array of id and count pairs. The static facade forwards to the current WalletInstance; a
 * gain, use or refund changes an item's count and tells the change handlers, and gains and uses
 * may then go to a report function. Load belongs after the wallet is made current and before other
 * access. A record that Load cannot take whole is remembered, and Save puts it aside before
 * overwriting it. The current wallet and both handler lists sit in one shared state.
 */
#include "framework/store/Wallet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "framework/platform/Context.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/store/TollvaneContext.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/data/Encoding.h"
#include "runtime/data/Json.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/Reset.h"

namespace Pallomir {
namespace {

constexpr const char* kRecordKey = "wallet_inventory";
constexpr rt::data::JsonLimits kRecordLimits{1u << 20, 4};
// Where a record that could not be taken whole is kept (a JSON array, oldest first) before the first save
// replaces it, so nothing the player held is lost. A record that is valid UTF-8 is kept as its text; any
// other is kept byte for byte as {"base64": "..."}, since a JSON text cannot hold it.
constexpr const char* kUnreadRecordKey = "wallet_inventory.unread";

nlohmann::json KeptForm(const std::string& record) {
  if (rt::data::IsValidUtf8(record)) return record;
  return nlohmann::json{{"base64", rt::data::Base64Encode(record)}};
}

// Save calls this before it overwrites the record. An entry already in the list is not added
// again, so the same bad record met twice is kept once.
void KeepAside(const std::string& text) {
  auto stored = rt::data::ParseJson(rt::Prefs::GetString(kUnreadRecordKey));
  nlohmann::json kept = stored && stored->is_array() ? std::move(stored).value() : nlohmann::json::array();
  nlohmann::json entry = KeptForm(text);
  for (const auto& k : kept)
    if (k == entry) return;
  kept.push_back(std::move(entry));
  // Every text in it is valid UTF-8 now; the replacing handler only keeps the writer from ever throwing.
  rt::Prefs::SetString(kUnreadRecordKey, kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  rt::Log::Warning("Wallet.Save : a record that could not be read whole was kept under wallet_inventory.unread");
}

const TollvaneContext* Catalogue() { return Context::Tollvane.get(); }

// Halves go to the even cent, as the tracker expects.
float RoundToCents(float price) {
  // The product is taken in double: 0.125 gives 12.5, which goes to 12 and then 0.12, while 0.375
  // gives 37.5 and then 0.38.
  return static_cast<float>(std::nearbyint(static_cast<double>(price) * 100.0) / 100.0);
}

// Adds without wrapping into the infinite range; counts never drop below 0.
int AddCount(int count, long long change) {
  // The sum is taken in 64 bits and capped one below kInfinite: 2147483000 + 1000 gives
  // 2147483646, still a finite count, and 4 - 10 gives 0.
  long long v = static_cast<long long>(count) + change;
  return static_cast<int>(std::clamp<long long>(v, 0, InventoryItem::kInfinite - 1));
}

void Report(const WalletReports::ItemReport& report, const std::string& id, int change, int total,
            const std::string& where, float price) {
  if (report) report(id, change, total, where, price);
}

// Callbacks listed under ids. The ids go on counting after Reset clears the list, so an old id
// cannot remove a newer handler.
template <class F>
struct Handlers {
  std::mutex mutex;
  std::vector<std::pair<int, F>> list;
  int nextId = 1;
  int Add(F f) {
    std::lock_guard lock(mutex);
    list.emplace_back(nextId, std::move(f));
    return nextId++;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex);
    std::erase_if(list, [id](auto& p) { return p.first == id; });
  }
  // Firing runs over this copy with the mutex released, so a handler may add or remove handlers
  // without a deadlock; one removed during a firing may still get that call.
  std::vector<std::pair<int, F>> Snapshot() {
    std::lock_guard lock(mutex);
    return list;
  }
};

struct WalletState {
  std::unique_ptr<WalletInstance> current;
  Handlers<Wallet::ItemChanged> itemChanged;
  Handlers<Wallet::LoadingDone> loadingDone;
};

WalletState& S() {
  static WalletState s;
  return s;
}

}  // namespace

// ---- InventoryItem -------------------------------------------------------------------------------

InventoryItem::InventoryItem(const std::string& itemId) : id(itemId), hidden(false) {
  // The entry comes from the registered context, so Context::Tollvane must be set before items are
  // made. An unlisted id keeps count 0.
  const TollvaneContext* cat = Catalogue();
  const InventoryItem* entry = cat ? cat->GetInventoryItemByID(itemId) : nullptr;
  if (!entry) {
    Diagnostics::Debugger::Assert(false, "Inventory Item Not Found : " + itemId);
    return;
  }
  name = entry->name;
  consumable = entry->consumable;
  hidden = entry->hidden;
  // A new item starts with the catalogue's count, so with 5 there, a first gain of 3 ends at 8.
  count = entry->count < 0 ? kInfinite : entry->count;
}

// ---- WalletInstance --------------------------------------------------------------------------------

WalletInstance::WalletInstance(const TollvaneContext* context) : cntx_(context) {
  if (!cntx_) return;
  // Just the consumables exist from the start; a non-consumable enters the wallet when it is
  // gained or found in the record, and Get returns null until then.
  for (const auto& entry : cntx_->inventoryItems)
    if (entry.consumable) items_.push_back(std::make_unique<InventoryItem>(entry.id));
}

void WalletInstance::WarnIfUnloaded() const {
  if (!loaded_) rt::Log::Error("Accessing Unloaded Wallet");
}

bool WalletInstance::Load() {
  // Set before anything is read, so that handlers called below can use the wallet without the
  // unloaded error.
  loaded_ = true;
  std::string text = rt::Prefs::GetString(kRecordKey);
  // A record lists a few dozen items in one flat array; anything far larger or deeper is not one.
  auto parsed = rt::data::ParseJson(text, kRecordLimits);
  nlohmann::json record = parsed ? std::move(parsed).value() : nlohmann::json();
  if (!record.is_array()) {
    rt::Log::Warning("Error loading wallet_inventory");
    if (!text.empty()) unreadRecord_ = text;
  } else {
    for (size_t i = 0; i + 1 < record.size(); i += 2) {  // a trailing id without a count is ignored
      const auto& idValue = record[i];
      const auto& countValue = record[i + 1];
      if (!idValue.is_string() || !countValue.is_number()) {
        rt::Log::Warning("Wallet.Load : unreadable entry at " + std::to_string(i) + " kept aside");
        // The whole text is kept, not just this pair, and the loop goes on: of ["coin", 350, 7, 2,
        // "bomb", 2] both coin and bomb still load.
        unreadRecord_ = text;
        continue;
      }
      std::string id = idValue.get<std::string>();
      double raw = countValue.get<double>();
      // NaN would fail both comparisons below and reach the int cast, which is undefined for it.
      if (!std::isfinite(raw)) {
        unreadRecord_ = text;
        continue;
      }
      double rounded = std::nearbyint(raw);
      // The bounds are tested before the cast: 3e9 becomes kInfinite, and -3e9 becomes -1, which
      // is infinite too.
      int count = rounded >= InventoryItem::kInfinite ? InventoryItem::kInfinite
                  : rounded <= std::numeric_limits<int>::min() ? -1
                                                               : static_cast<int>(rounded);
      InventoryItem* item = Get(id);
      if (!item) {
        if (!cntx_ || !cntx_->GetInventoryItemByID(id)) {
          rt::Log::Warning("Wallet.Load ItemID Not Found : " + id);
          unreadRecord_ = text;  // dropped from the wallet, but not from the player's data
          continue;
        }
        items_.push_back(std::make_unique<InventoryItem>(id));
        item = items_.back().get();
      }
      // The stored count replaces the catalogue's starting count, and a repeated id ends with its
      // last value. Handlers get the whole count as the change.
      item->count = count;
      Wallet::FireItemChangedEvent(*item, count);
    }
  }
  // Fires even if the record was empty or unreadable; listeners then find the starting items.
  Wallet::FireLoadingDoneEvent();
  return true;
}

std::string WalletInstance::RecordText() const {
  std::string out = "[";
  bool first = true;
  // Items at 0 are written too: left out, a used-up consumable would come back with the
  // catalogue's starting count on the next load.
  for (const auto& item : items_) {
    if (!first) out += ", ";
    first = false;
    out += nlohmann::json(item->id).dump();
    out += ", ";
    out += std::to_string(item->count);
  }
  out += "]";
  return out;
}

bool WalletInstance::Save() {
  // Before Load the stored counts are not in the list, and writing it out would lose them.
  if (!loaded_) {
    rt::Log::Error("Can't Save non initialized Wallet");
    return false;
  }
  if (!cntx_ || cntx_->inventoryItems.empty()) {
    // Without a catalogue every stored id reads as unknown: saving would empty the player's wallet.
    rt::Log::Error("Wallet.Save : there is no item catalogue; the stored wallet is kept as it is");
    return false;
  }
  if (!unreadRecord_.empty()) {
    // The old text has to go aside before its key is overwritten below. Clearing it makes later
    // saves skip this step.
    KeepAside(unreadRecord_);
    unreadRecord_.clear();
  }
  rt::Prefs::SetString(kRecordKey, RecordText());
  rt::Prefs::Save();
  return true;
}

InventoryItem* WalletInstance::Get(const std::string& id) {
  for (auto& item : items_)
    if (item->id == id) return item.get();
  return nullptr;
}

int WalletInstance::GetItemCount(const std::string& id) {
  WarnIfUnloaded();
  InventoryItem* item = Get(id);
  return item ? item->count : 0;
}

// items_ holds pointers, so growing the vector does not move an item, and pointers handed out by
// Get survive the push.
InventoryItem* WalletInstance::FindOrCreate(const std::string& id) {
  if (InventoryItem* item = Get(id)) return item;
  items_.push_back(std::make_unique<InventoryItem>(id));
  return items_.back().get();
}

void WalletInstance::Gain(const std::string& id, int count, const std::string& where, float unitPrice) {
  WarnIfUnloaded();
  rt::Log::Info("wallet.Gain : " + id + "  count:" + std::to_string(count));
  InventoryItem* item = FindOrCreate(id);
  // An infinite item keeps its count, but handlers and reports still run. This overload only adds;
  // the product one can also make an item infinite.
  if (!item->IsInfinite()) item->count = AddCount(item->count, count);
  Wallet::FireItemChangedEvent(*item, count);
  float price = RoundToCents(unitPrice);
  // "iap" is reported as a buy, "restore" not at all, and any other origin as earned.
  if (where == "iap")
    Report(WalletReports::logItemBuy, id, count, item->count, where, price);
  else if (where != "restore")
    Report(WalletReports::logItemEarn, id, count, item->count, where, price);
}

void WalletInstance::Gain(const ShopItem& product, const std::string& where, float unitPrice) {
  WarnIfUnloaded();
  rt::Log::Info("wallet.Gain : " + product.id);
  float price = RoundToCents(unitPrice);
  for (const auto& package : product.rewards) {
    InventoryItem* item = FindOrCreate(package.itemId);
    // An infinite reward is assigned, not added, since AddCount would cap it to a finite number.
    if (InventoryItem::IsInfiniteCount(package.count))
      item->count = package.count;
    else if (!item->IsInfinite())
      item->count = AddCount(item->count, package.count);
    Wallet::FireItemChangedEvent(*item, package.count);
    // Here "recovery" counts as a buy too; the overload by id reports it as earned.
    if (where == "iap" || where == "recovery")
      Report(WalletReports::logItemBuy, item->id, package.count, item->count, where, price);
    else if (where != "restore")
      Report(WalletReports::logItemEarn, item->id, package.count, item->count, where, price);
  }
}

bool WalletInstance::Use(const std::string& id, int amount, const std::string& where, float unitPrice) {
  WarnIfUnloaded();
  InventoryItem* item = Get(id);
  if (!item) {
    rt::Log::Error("Wallet Error : Use of non-existing item [" + id + "]");
    return false;
  }
  if (item->count == 0) return false;
  // An infinite item allows any amount, unchecked, and neither handlers nor reports hear of it.
  if (item->IsInfinite()) return true;
  // Spending more than is held (or a negative amount) is refused and changes nothing.
  if (amount <= 0 || amount > item->count) {
    rt::Log::Warning("Wallet.Use : cannot use " + std::to_string(amount) + " of [" + id + "] holding " +
                     std::to_string(item->count));
    return false;
  }
  // Holding 5 and using 3 leaves 2; handlers get -3, while the report gets 3 with the total 2.
  item->count -= amount;
  Wallet::FireItemChangedEvent(*item, -amount);
  Diagnostics::Debugger::Assert(where != "iap", "WalletInstance.Use where is iap!!");
  Report(WalletReports::logItemUse, id, amount, item->count, where, RoundToCents(unitPrice));
  return true;
}

void WalletInstance::Refund(const ShopItem& product) {
  WarnIfUnloaded();
  rt::Log::Info("wallet.Refund : " + product.id);
  for (const auto& package : product.rewards) {
    InventoryItem* item = Get(package.itemId);
    if (!item) continue;
    // An infinite grant cannot be subtracted, so the count goes back to what the catalogue lists;
    // without an entry it stays.
    if (InventoryItem::IsInfiniteCount(package.count)) {
      if (const InventoryItem* entry = cntx_ ? cntx_->GetInventoryItemByID(package.itemId) : nullptr)
        item->count = entry->count;
    } else if (!item->IsInfinite()) {
      // Stops at 0: refunding 10 with 4 held leaves 0, though handlers are told -10.
      item->count = AddCount(item->count, -static_cast<long long>(package.count));
    }
    Wallet::FireItemChangedEvent(*item, -package.count);
  }
}

std::vector<std::unique_ptr<InventoryItem>>& WalletInstance::inventory() {
  WarnIfUnloaded();
  return items_;
}

bool WalletInstance::hasNonConsumable() const {
  for (const auto& item : items_)
    if (!item->consumable && item->count > 0) return true;
  return false;
}

void WalletInstance::MigrationFromBalanceToInventory(const std::string& id) {
  InventoryItem* item = Get(id);
  if (!item) {
    Diagnostics::Debugger::Assert(false, "MigrationFromBalanceToInventory : you must prepare Inventory Item at Context _ Id : " + id);
    return;
  }
  // Only a count of 0 is filled, so an existing one is not overwritten. The item must already be
  // in the list, as catalogue consumables are.
  if (item->count != 0) {
    Diagnostics::Debugger::Log("MigrationFromBalanceToInventory : inventoryItemId Already exist _ now count is : ",
                               item->count);
    return;
  }
  Diagnostics::Debugger::Assert(item->consumable, "MigrationFromBalaceToInventory : plz set GameMoney's consumable to true ");
  item->count = AddCount(item->count, rt::Prefs::GetInt("wallet_balance", 0));
}

// ---- Wallet (static facade) ------------------------------------------------------------------------

namespace {
WalletInstance* CurrentOrLog() {
  WalletInstance* w = S().current.get();
  if (!w) rt::Log::Error("Wallet.current is null");
  return w;
}
}  // namespace

WalletInstance* Wallet::current() { return CurrentOrLog(); }

void Wallet::SetCurrent(std::unique_ptr<WalletInstance> value) {
  auto& s = S();
  // The old wallet is written before the new one takes its place, so the Load that the new one
  // still needs reads up-to-date counts.
  if (s.current && s.current->loaded()) s.current->Save();
  s.current = std::move(value);
}

bool Wallet::IsValid() { return S().current && S().current->loaded(); }

InventoryItem* Wallet::Get(const std::string& id) {
  WalletInstance* w = CurrentOrLog();
  if (!w) return nullptr;
  // Only logged; the lookup still goes ahead. The wallet owns the result, which dies when
  // SetCurrent or Reset drops that wallet.
  if (!w->loaded()) rt::Log::Error("Accessing Unloaded Wallet");
  return w->Get(id);
}

int Wallet::GetItemCount(const std::string& id) {
  WalletInstance* w = CurrentOrLog();
  return w ? w->GetItemCount(id) : 0;
}

void Wallet::Gain(const ShopItem& newItem, const std::string& where, float unitPrice) {
  if (WalletInstance* w = CurrentOrLog()) w->Gain(newItem, where, unitPrice);
}

void Wallet::Gain(const std::string& id, int count, const std::string& where, float unitPrice) {
  if (WalletInstance* w = CurrentOrLog()) w->Gain(id, count, where, unitPrice);
}

bool Wallet::Use(const std::string& id, int count, const std::string& where, float unitPrice) {
  WalletInstance* w = CurrentOrLog();
  return w ? w->Use(id, count, where, unitPrice) : false;
}

void Wallet::Refund(const ShopItem& newItem) {
  if (WalletInstance* w = CurrentOrLog()) w->Refund(newItem);
}

bool Wallet::Save() {
  WalletInstance* w = CurrentOrLog();
  return w ? w->Save() : false;
}

std::vector<std::unique_ptr<InventoryItem>>* Wallet::inventory() {
  WalletInstance* w = CurrentOrLog();
  return w ? &w->inventory() : nullptr;
}

bool Wallet::hasNonConsumable() {
  WalletInstance* w = CurrentOrLog();
  return w ? w->hasNonConsumable() : false;
}

void Wallet::MigrationFromBalanceToInventory(const std::string& id) {
  if (WalletInstance* w = CurrentOrLog()) w->MigrationFromBalanceToInventory(id);
}

int Wallet::AddItemChanged(ItemChanged handler) { return S().itemChanged.Add(std::move(handler)); }
void Wallet::RemoveItemChanged(int id) { S().itemChanged.Remove(id); }
int Wallet::AddLoadingDone(LoadingDone handler) { return S().loadingDone.Add(std::move(handler)); }
void Wallet::RemoveLoadingDone(int id) { S().loadingDone.Remove(id); }

void Wallet::FireItemChangedEvent(InventoryItem& item, int count) {
  if (!S().current) return;
  for (auto& [id, h] : S().itemChanged.Snapshot())
    if (h) h(item, count);
}

void Wallet::FireLoadingDoneEvent() {
  if (!S().current) return;
  for (auto& [id, h] : S().loadingDone.Snapshot())
    if (h) h();
}

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "Wallet", [] {
  Wallet::Reset();
  WalletReports::logItemBuy = WalletReports::logItemEarn = WalletReports::logItemUse = nullptr;
});
}  // namespace

void Wallet::Reset() {
  auto& s = S();
  s.current.reset();
  // Both locks are held to the end of the function; nothing else here takes the two together, so
  // their order cannot deadlock.
  std::lock_guard a(s.itemChanged.mutex);
  s.itemChanged.list.clear();
  std::lock_guard b(s.loadingDone.mutex);
  s.loadingDone.list.clear();
}

}  // namespace Pallomir
