#pragma once
// "UpdatePopup": a new version is out (the title screen's store version check). Update opens the game's
// page in the build's store; Later and the back key close it. The notice names the store for the App
// Store and Google Play builds; other builds keep the general text.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

class UpdatePopupHandler : public IPopupWnd {
  RT_COMPONENT(UpdatePopupHandler, IPopupWnd, "UpdatePopupHandler")

 public:
  UpdatePopupHandler() = default;
  static constexpr const char* kName = "UpdatePopup";

  rt::tk::TextMesh* description = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickUpdate(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);
  void UpdateDescription();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
