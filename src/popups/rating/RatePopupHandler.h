#pragma once
// "RatePopup": asks for a rating in the store (after a yes to "HavingFunPopup"). Rate marks the player's
// progress record as rated, saves it and opens the game's review page, then closes with true; "No,
// thanks" and the back key close with false.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class RatePopupHandler : public IPopupWnd {
  RT_COMPONENT(RatePopupHandler, IPopupWnd, "RatePopupHandler")

 public:
  RatePopupHandler() = default;
  static constexpr const char* kName = "RatePopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickSend(rt::tk::UIItem* item);
  void OnClickNoThanks(rt::tk::UIItem* item);
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
