#pragma once
// A pack row of the store ("PackageItem" in the object pool): a bundle of coins and items with its
// picture, title, coins, the first four reward packages and its price. Buying it also unlocks the
// in-level items and, for the starter pack, marks the offer as bought, all in the purchase's one save.
#include <array>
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

class StorePackageItem : public rt::Behaviour {
  RT_COMPONENT(StorePackageItem, rt::Behaviour, "StorePackageItem")

 public:
  static constexpr const char* kPoolName = "PackageItem";
  // A pack row shows this many reward packages; a pack with fewer is not offered.
  static constexpr std::size_t kRewardsShown = 4;

  StorePackageItem() = default;

  rt::tk::Sprite* packageIcon = nullptr;
  rt::tk::Sprite* badge = nullptr;
  rt::tk::TextMesh* titleText = nullptr;
  rt::tk::TextMesh* rewardCoin = nullptr;
  std::array<rt::tk::TextMesh*, kRewardsShown> rewardItem{};
  // The pictures beside rewardItem (which item each package is).
  std::array<rt::tk::Sprite*, kRewardsShown> rewardIcon{};
  rt::tk::TextMesh* priceText = nullptr;
  rt::Transform* coinRoot = nullptr;

  StorePopupHandler* handler = nullptr;
  std::string storeKey;
  const Pallomir::ShopItem* shopInfo = nullptr;

  const Pallomir::ShopItem* ShopInfo() const { return shopInfo; }
  void UpdateItem(const std::string& key, StorePopupHandler* owner);
  void OnClickStoreItem(rt::tk::UIItem* item);
  // The in-level items unlocked, each only when not yet (stored with the purchase's grant).
  static void UnLockItems();

  static void RegisterTemplate();
};
