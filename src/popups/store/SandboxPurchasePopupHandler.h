#pragma once
// "SandboxPurchasePopup": the desktop store's confirmation sheet. On a desktop nothing is charged, so
// before a purchase goes through the game shows the product and its price, says so, and lets the
// player buy or cancel; the purchase then ends as chosen. Installed as the runtime's purchase
// confirmation (rt::vendor::SetPurchaseConfirmation); tests that tell the desktop store how purchases
// end never see it. Closes with true (Buy) or false (Cancel, the close button, the back key).
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

// What the sheet shows.
struct SandboxPurchase {
  std::string title;
  std::string price;
};

class SandboxPurchasePopupHandler : public IPopupWnd {
  RT_COMPONENT(SandboxPurchasePopupHandler, IPopupWnd, "SandboxPurchasePopupHandler")

 public:
  static constexpr const char* kName = "SandboxPurchasePopup";
  static constexpr const char* kNotice = "Sandbox purchase:\nno money is charged.";

  SandboxPurchasePopupHandler() = default;

  rt::tk::TextMesh* productText = nullptr;
  rt::tk::TextMesh* priceText = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickBuy(rt::tk::UIItem* item);
  void OnClickCancel(rt::tk::UIItem* item);

  // Makes the sheet the desktop store's question to the player.
  static void Install();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  // Whether the sheet came over a locked screen, and the lock indicator's text then.
  bool wasLocked_ = false;
  std::string lockedWith_;
};
