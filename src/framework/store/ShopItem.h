#pragma once
// A catalogue product: what one purchase credits, its price and the store's product id.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Pallomir {

class InventoryItem;

enum class ItemType { Cash2Item = 0, Action2Item = 1 };
enum class PriceType { Cash = 0, Action = 1 };
enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct Price {
  std::string name;
  std::string priceID;
};

class ShopItem {
 public:
  enum class Category { Item = 0, Reward = 1 };

  // One credited item. GetItem looks it up in the current wallet, which owns the result, and gives
  // null when the wallet has no entry of that id.
  struct Package {
    std::string itemId;
    int count = 0;
    InventoryItem* GetItem() const;
    bool IsInfinite() const;
  };

  std::string id;
  ItemType type = ItemType::Cash2Item;
  std::string icon;  // the picture's sprite name
  ProductType productType = ProductType::Consumable;
  std::string name;
  std::string description;
  bool enabled = true;
  std::vector<Package> rewards;
  std::string price;
  // FromJson leaves it empty, and while it is empty GetServerPrice gives the catalogue price.
  std::string serverPrice;
  std::string productId;

  bool consumable() const { return productType == ProductType::Consumable; }
  bool IsCashPrice() const { return type == ItemType::Cash2Item; }
  bool IsTangibleItem() const { return type == ItemType::Cash2Item; }
  bool IsActionPrice() const { return type == ItemType::Action2Item; }
  PriceType GetPriceType() const { return type == ItemType::Cash2Item ? PriceType::Cash : PriceType::Action; }
  const std::string& GetPrice() const { return price; }
  const std::string& GetServerPrice() const { return serverPrice.empty() ? price : serverPrice; }
  void SetServerPrice(const std::string& sPrice) { serverPrice = sPrice; }
  const std::string& GetPriceID() const { return productId; }
  // Parts of an action description "button@target.message"; "buy" for products sold for money.
  std::string GetBuyButtonName() const;
  std::string GetActionTarget() const;
  std::string GetActionMethod() const;
  bool IsInfinite() const;
  bool IsSellable() const;

  static ShopItem FromJson(const nlohmann::json& j);
};

}  // namespace Pallomir
