#pragma once
// "GiveUsFeedbackPopup": asks for feedback (after a "Not really" to "HavingFunPopup"). Send opens the
// support mail and closes with true; "No, thanks" and the back key close with false.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class GiveUsFeedbackPopupHandler : public IPopupWnd {
  RT_COMPONENT(GiveUsFeedbackPopupHandler, IPopupWnd, "GiveUsFeedbackPopupHandler")

 public:
  GiveUsFeedbackPopupHandler() = default;
  static constexpr const char* kName = "GiveUsFeedbackPopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickSend(rt::tk::UIItem* item);
  void OnClickNoThanks(rt::tk::UIItem* item);
  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
