#pragma once
// "BuyPopup": three of one booster or in-level item for coins. The ready popup's empty booster toggles
// and the play overlay's empty item buttons open it with the item (BUY_ITEM_TYPE); it closes with BUY
// when something was bought and CANCLE otherwise. With too few coins it opens "StorePopup" over itself
// and stays open for another try.
//
// A purchase is granted at once and kept: the wallet saves it, and when the save cannot reach the disk
// (a read-only data folder) the preference store keeps the change and writes it with the next save.
#include <string>

#include "app/records/PopupRecords.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt::tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class BuyPopupHandler : public IPopupWnd {
  RT_COMPONENT(BuyPopupHandler, IPopupWnd, "BuyPopupHandler")

 public:
  static constexpr const char* kName = "BuyPopup";
  // A purchase always adds this many, whatever the count entry says.
  static constexpr int kBuyCount = 3;
  static const char* const ITEM_SPRITE_NAME[6];
  static const char* const TITLE[6];
  static const char* const DESCRIPTION[6];
  static const int ITEM_PRICE[6];
  static const int ITEM_COUNT[6];

  BuyPopupHandler() = default;

  // Screen assets.
  rt::tk::TextMesh* title = nullptr;
  rt::tk::TextMesh* description = nullptr;
  rt::tk::Sprite* itemIcon = nullptr;
  rt::tk::TextMesh* itemCountLabel = nullptr;
  rt::tk::TextMesh* price = nullptr;
  rt::tk::TextMesh* coinText = nullptr;
  // The item on offer.
  BUY_ITEM_TYPE type = BUY_ITEM_TYPE::BOMB;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnClickBuy(rt::tk::UIItem* item);
  void BuyItem(int itemCount, int price);
  void ShowStorePopup();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  int Index() const { return static_cast<int>(type); }
};
