#pragma once
// The handler of a popup (a child of the root "PopupWnd"). A popup closes itself with
// Scene::ClosePopup(its name, result); the result reaches the opener's close callback.
#include "screens/scene/IHandlerBase.h"

class IPopupWnd : public IHandlerBase {
  RT_COMPONENT(IPopupWnd, IHandlerBase, "IPopupWnd")

 public:
  ~IPopupWnd() override;
  // The parameter of Scene::ShowPopup or QueuePopup, or the popup object (rt::GameObject*) when it
  // gave none; sent before anything is animated.
  virtual void OnEnterPopup(const rt::Any& param) = 0;
  // After the hide animation, before the popup is deactivated (sent as an optional message).
  virtual void OnLeavePopup() = 0;

 protected:
  IPopupWnd() = default;
};
