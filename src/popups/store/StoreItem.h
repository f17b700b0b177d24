#pragma once
// A coin row of the store ("StoreItem" in the object pool): a coin pack or the no-ads product, its
// picture, its coins (with the bonus of a sale row), its price, and its buy button. A purchase is
// granted by the row, in one save with the facade's record, and its coins fly to the popup's counter.
#include <string>

#include "framework/store/ShopItem.h"
#include "runtime/Behaviour.h"

namespace rt {
class Transform;
namespace tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class StorePopupHandler;

class StoreItem : public rt::Behaviour {
  RT_COMPONENT(StoreItem, rt::Behaviour, "StoreItem")

 public:
  static constexpr const char* kPoolName = "StoreItem";

  StoreItem() = default;

  // From the row's template.
  rt::tk::Sprite* coinSprite = nullptr;
  rt::tk::Sprite* ribbonSprite = nullptr;
  rt::tk::Sprite* badge = nullptr;
  rt::tk::TextMesh* saleText = nullptr;
  rt::tk::TextMesh* rewardText1 = nullptr;
  rt::tk::TextMesh* rewardText2 = nullptr;
  rt::tk::TextMesh* priceText = nullptr;
  rt::Transform* coinRoot = nullptr;

  // Set by UpdateItem.
  std::string storeKey;
  StorePopupHandler* handler = nullptr;
  bool IsSale = false;

  const Pallomir::ShopItem* ShopInfo();
  const Pallomir::ShopItem::Package* RewardInfo();
  // The product is not consumable and the wallet holds more than 0 of its first reward's item.
  bool Purchased();
  bool IsActive() { return !Purchased(); }
  std::string ItemKey();
  bool IsNonconsumable();
  int RewardCount();
  rt::Transform* TF();

  void UpdateItem(const std::string& key, StorePopupHandler* owner);
  void OnClickStoreItem(rt::tk::UIItem* item);

  // The row's template, registered with the prefabs (the pool makes rows from it).
  static void RegisterTemplate();

 private:
  std::string cachedKey_;
  const Pallomir::ShopItem* shopInfo_ = nullptr;
};
