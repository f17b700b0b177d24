#pragma once
// "HavingFunPopup": the first question of the rating chain after a good level (the clear popup opens it).
// Yes closes with true (the rating question follows), "Not really" with false (the feedback question
// follows); the back key closes it without a result, so neither follows.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class HavingFunPopupHandler : public IPopupWnd {
  RT_COMPONENT(HavingFunPopupHandler, IPopupWnd, "HavingFunPopupHandler")

 public:
  HavingFunPopupHandler() = default;
  static constexpr const char* kName = "HavingFunPopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickYes(rt::tk::UIItem* item);
  void OnClickNotReally(rt::tk::UIItem* item);
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
