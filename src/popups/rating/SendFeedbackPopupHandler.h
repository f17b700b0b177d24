#pragma once
// "SendFeedbackPopup": a further yes/no feedback question (no screen opens it). Yes opens the support
// mail and closes with true; No and the back key close with false.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class SendFeedbackPopupHandler : public IPopupWnd {
  RT_COMPONENT(SendFeedbackPopupHandler, IPopupWnd, "SendFeedbackPopupHandler")

 public:
  SendFeedbackPopupHandler() = default;
  static constexpr const char* kName = "SendFeedbackPopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickYes(rt::tk::UIItem* item);
  void OnClickNO(rt::tk::UIItem* item);
  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
