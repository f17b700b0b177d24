#pragma once
// "StorePopup": the shop. It lists the catalogue's products as rows in a scrollable, clipped list:
// first a short list (two packs, two coin packs and a more button), then, after the more button, the
// long list of every product on sale. A row buys its product through the billing facade, grants it
// and lets its coins fly to the popup's counter. Opened without a parameter; closes without a result.
//
// The catalogue is outside input: a product without a price id, with a price that is not a number or
// (a pack) with fewer than four reward packages is logged and left out of the list.
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
namespace tk {
class ScrollableArea;
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class StoreListClip;

class StorePopupHandler : public IPopupWnd {
  RT_COMPONENT(StorePopupHandler, IPopupWnd, "StorePopupHandler")

 public:
  static constexpr const char* kName = "StorePopup";
  enum class DISPLAY_MODE { SHORT = 0, LONG = 1 };

  // The products offered, in order.
  const std::vector<std::string> SHOP_ITEM_KEYS;
  static bool IsPackKey(const std::string& key);
  static constexpr const char* kRestoredKey = "PallomirPlatform.Tollvane.Restored";

  StorePopupHandler();

  DISPLAY_MODE displayMode = DISPLAY_MODE::SHORT;

  // Screen assets.
  rt::tk::TextMesh* coin = nullptr;
  rt::Transform* contents = nullptr;
  rt::Transform* myCoinRoot = nullptr;
  rt::tk::ScrollableArea* scroll = nullptr;
  rt::GameObject* topShadow = nullptr;
  rt::GameObject* bottomShadow = nullptr;
  rt::GameObject* moreButton = nullptr;
  rt::GameObject* restoreButton = nullptr;
  std::vector<rt::GameObject*> bankItems;
  StoreListClip* listClip = nullptr;
  // Where the bought coins fly from and to (in front of the list and the popup).
  rt::Transform* coinFlight = nullptr;

  // The rows taken from the pool in this showing.
  std::vector<rt::GameObject*> poolItems;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnClickMore(rt::tk::UIItem* item);
  void OnClickRestore(rt::tk::UIItem* item);
  void OnScroll(rt::tk::ScrollableArea* area);

  void MoveToMyCoin(rt::Transform* coinStart);
  void UpdateCoin();
  void ClearItems();
  void MakeStoreItems();
  // The list's length as MakeStoreItems last set it.
  float ContentLength() const;

  // The list window's size in world units and its height in list units.
  static constexpr float kWindowWidth = 5.0f;
  static constexpr float kWindowHeight = 6.0f;
  static constexpr float kListScale = 0.5f;

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
