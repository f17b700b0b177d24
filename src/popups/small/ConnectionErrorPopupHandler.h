#pragma once
// "ConnectionErrorPopup": a rewarded video failed to connect or to play (opened over the ready, clear,
// continue and fail popups). OK, the close button and the back key all click and close it.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class ConnectionErrorPopupHandler : public IPopupWnd {
  RT_COMPONENT(ConnectionErrorPopupHandler, IPopupWnd, "ConnectionErrorPopupHandler")

 public:
  ConnectionErrorPopupHandler() = default;
  static constexpr const char* kName = "ConnectionErrorPopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any&) override {}
  void OnLeavePopup() override {}
  void OnEscape() { OnClickClose(nullptr); }
  void OnClickOk(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
