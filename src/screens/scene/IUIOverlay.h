#pragma once
// The handler of an overlay (a child of the root "UIOverlay"): a heads-up layer over a screen. The
// operation names are spelled "Overay"; the messages are too.
#include "screens/scene/IHandlerBase.h"

class IUIOverlay : public IHandlerBase {
  RT_COMPONENT(IUIOverlay, IHandlerBase, "IUIOverlay")

 public:
  ~IUIOverlay() override;
  // The parameter of Scene::ShowOverlay, or the overlay object (rt::GameObject*) when it gave none.
  virtual void OnEnterUIOveray(const rt::Any& param) = 0;
  virtual void OnLeaveUIOveray() = 0;

 protected:
  IUIOverlay() = default;
};
