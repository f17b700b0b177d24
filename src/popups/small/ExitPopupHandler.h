#pragma once
// "ExitPopup": asks whether to leave the game (the back key on the title screen and on the world map).
// Its yes ("btnQuit") ends the program with the preferences saved; its no ("btnClose") and the back key
// close the question.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
namespace tk {
class UIItem;
}
}  // namespace rt

class ExitPopupHandler : public IPopupWnd {
  RT_COMPONENT(ExitPopupHandler, IPopupWnd, "ExitPopupHandler")

 public:
  ExitPopupHandler() = default;
  static constexpr const char* kName = "ExitPopup";

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickQuit(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
