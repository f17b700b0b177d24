/*
 * Loads the item and product catalogue and ties the wallet to the life of the module object.
 * LoadCatalogue decodes the asset row by row into the two lists that the lookups search. Awake
 * registers the object, then builds and loads a wallet from those lists, so the catalogue has to
 * be filled before it. Pause and quit write the wallet out, and Start runs the store preparation
 * if one is set.
 */
#include "framework/store/TollvaneContext.h"

#include <stdexcept>
#include <string>

#include "framework/platform/Context.h"
#include "framework/store/CountJson.h"
#include "framework/store/Wallet.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Reset.h"

namespace {

// One row of the catalogue: a row whose field has the wrong kind (a number where a text belongs) is
// refused alone, with the error logged, and the rest of the catalogue still loads.
template <class Row, class Decode>
void DecodeRows(const nlohmann::json& j, const char* list, std::vector<Row>& out, Decode decode) {
  if (!j.contains(list) || !j[list].is_array()) return;
  const nlohmann::json& rows = j[list];
  for (size_t n = 0; n < rows.size(); ++n) {
    try {
      if (!rows[n].is_object()) throw std::invalid_argument("not an object");
      // decode may throw halfway through a row; push_back is reached only with a finished one, so
      // no partial row gets in.
      out.push_back(decode(rows[n]));
    } catch (const std::exception& e) {
      rt::Log::Error("TollvaneContext.LoadCatalogue : row " + std::to_string(n) + " of " + list + " refused: " + e.what());
    }
  }
}

struct Catalogue {
  std::vector<Pallomir::InventoryItem> items;
  std::vector<Pallomir::ShopItem> products;
  static Catalogue FromJson(const nlohmann::json& j) {
    Catalogue c;
    DecodeRows(j, "inventoryItems", c.items, [](const nlohmann::json& i) {
      Pallomir::InventoryItem item;
      item.id = i.value("id", "");
      item.name = i.value("name", "");
      item.count = Pallomir::CountFromJson(i, "item " + item.id);
      item.consumable = i.value("consumable", false);
      // A missing field reads as false here, although the struct's own default is true.
      item.hidden = i.value("hidden", false);
      return item;
    });
    DecodeRows(j, "shopItems", c.products, [](const nlohmann::json& s) { return Pallomir::ShopItem::FromJson(s); });
    return c;
  }
};

// Both functions are static and would outlive the module object, so a reset has to drop them.
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "TollvaneContext", [] {
  TollvaneContext::prepareStore = nullptr;
  TollvaneContext::logEvent = nullptr;
});

}  // namespace

void TollvaneContext::LoadCatalogue(const std::string& assetName) {
  auto c = rt::Resources::LoadSettings<Catalogue>(assetName);
  if (c->items.empty()) rt::Log::Error("TollvaneContext.LoadCatalogue : no items in '" + assetName + "'");
  // Replacing the lists invalidates the pointers that the lookups returned earlier.
  inventoryItems = c->items;
  shopItems = c->products;
}

const Pallomir::ShopItem* TollvaneContext::GetShopItemByID(const std::string& id) const {
  for (const auto& s : shopItems)
    if (s.id == id) return &s;
  return nullptr;
}

const Pallomir::ShopItem* TollvaneContext::GetShopItemByPriceID(const std::string& id) const {
  for (const auto& s : shopItems)
    if (s.GetPriceID() == id) return &s;
  return nullptr;
}

const Pallomir::InventoryItem* TollvaneContext::GetInventoryItemByID(const std::string& id) const {
  for (const auto& i : inventoryItems)
    if (i.id == id) return &i;
  return nullptr;
}

PlatformContext::StoreType TollvaneContext::storeType() const {
  if (PlatformContext* platform = Pallomir::Context::QVPlatform.get()) return platform->storeType;
  rt::Log::Error("TollvaneContext.storeType : no PlatformContext is registered");
  return PlatformContext::StoreType::GoogleStore;
}

void TollvaneContext::Awake() {
  // Must come first: the wallet's constructor creates items that look themselves up through
  // Context::Tollvane. Load waits until the wallet is current, because change events fired without
  // a current wallet are dropped.
  Pallomir::Context::Tollvane = this;
  Pallomir::Wallet::SetCurrent(std::make_unique<Pallomir::WalletInstance>(this));
  Pallomir::Wallet::current()->Load();
}

void TollvaneContext::Start() {
  if (!prepareStore) return;
  prepareStore([](const std::string& result) {
    // Only the exact text "success" counts as one; a result of "timeout" is logged as "fail" and
    // "timeout".
    if (logEvent) logEvent("Tollvane.PrepareStore", {result == "success" ? "success" : "fail", result});
  });
}

void TollvaneContext::OnApplicationPause(bool paused) {
  // IsValid is asked first because it is quiet, whereas Save without a wallet logs an error.
  if (paused && Pallomir::Wallet::IsValid()) Pallomir::Wallet::Save();
}

void TollvaneContext::OnApplicationQuit() {
  if (Pallomir::Wallet::IsValid()) Pallomir::Wallet::Save();
}
