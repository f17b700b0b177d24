/*
 * Decodes a product from its catalogue row and answers what the shop asks about it: which button,
 * target and message an action product names, and whether it can be sold now. Products sold for
 * money answer "buy" to the three name getters, which otherwise cut productId apart. Sellability
 * depends on the current wallet, so the answer can change after a purchase.
 */
#include "framework/store/ShopItem.h"

#include <nlohmann/json.hpp>

#include "framework/store/CountJson.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/Wallet.h"
#include "runtime/Log.h"

namespace Pallomir {
namespace {

// Empty parts are kept, so "a@" gives "a" and "", and text without the separator gives one part;
// callers check the form by the number of parts.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::string Malformed(const std::string& productId) {
  rt::Log::Error("\"" + productId + "\" PriceID is mal formrmed\nvalid form is buttonName@targetObject.messageName");
  return {};
}

}  // namespace

InventoryItem* ShopItem::Package::GetItem() const { return Wallet::Get(itemId); }

bool ShopItem::Package::IsInfinite() const { return InventoryItem::IsInfiniteCount(count); }

std::string ShopItem::GetBuyButtonName() const {
  if (IsCashPrice()) return "buy";
  auto parts = Split(productId, '@');
  return parts.size() == 2 ? parts[0] : Malformed(productId);
}

std::string ShopItem::GetActionTarget() const {
  if (IsCashPrice()) return "buy";
  auto parts = Split(productId, '@');
  if (parts.size() != 2) return Malformed(productId);
  auto target = Split(parts[1], '.');
  return target.size() == 2 ? target[0] : Malformed(productId);
}

std::string ShopItem::GetActionMethod() const {
  if (IsCashPrice()) return "buy";
  auto parts = Split(productId, '.');
  return parts.size() == 2 ? parts[1] : Malformed(productId);
}

bool ShopItem::IsInfinite() const {
  if (rewards.empty()) {
    rt::Log::Error("ShopItem " + id + " : rewards is not set");
    return false;
  }
  return rewards.front().IsInfinite();
}

// Only the first reward decides. An infinite holding blocks the sale, and so does a non-consumable
// held above 0; without a loaded wallet an enabled product stays sellable.
bool ShopItem::IsSellable() const {
  if (!enabled) return false;
  if (rewards.empty()) return true;
  InventoryItem* held = Wallet::IsValid() ? Wallet::Get(rewards.front().itemId) : nullptr;
  if (!held) return true;
  if (held->IsInfinite()) return false;
  return held->consumable || held->count <= 0;
}

// A field of the wrong JSON kind makes value() throw; DecodeRows in the catalogue loader catches
// that and drops just the one row.
ShopItem ShopItem::FromJson(const nlohmann::json& j) {
  ShopItem s;
  s.id = j.value("id", "");
  s.type = j.value("type", 0) == 1 ? ItemType::Action2Item : ItemType::Cash2Item;
  s.icon = j.value("icon", "");
  int pt = j.value("productType", 0);
  s.productType = pt == 1 ? ProductType::NonConsumable : pt == 2 ? ProductType::Subscription : ProductType::Consumable;
  s.name = j.value("name", "");
  s.description = j.value("description", "");
  s.enabled = j.value("enabled", true);
  s.price = j.value("price", "");
  s.productId = j.value("productId", "");
  if (j.contains("rewards") && j["rewards"].is_array())
    for (const auto& r : j["rewards"]) {
      std::string itemId = r.value("itemId", "");
      s.rewards.push_back({itemId, CountFromJson(r, "a reward of " + s.id)});
    }
  return s;
}

}  // namespace Pallomir
