#pragma once
// The handler component of a screen member (a screen, an overlay or a popup): the member object's
// component named after the member with "Handler" appended ("PlayScene" carries `PlaySceneHandler`).
//
// The screen manager never calls a handler directly: it sends named messages to the member object
// (rt::GameObject::SendMessage). The operations of these interfaces are registered as the messages of
// the same names, so overriding them is enough to answer them. Optional messages ("OnDidEnterScene",
// "OnWillLeaveScene", "OnDidEnterPopup", "OnWillLeavePopup", "OnEscape", "OnCurtainActive",
// "OnOrientationChanged") are answered by listing them in the handler's own RT_MESSAGES table.
#include "runtime/Any.h"
#include "runtime/Behaviour.h"

class IHandlerBase : public rt::Behaviour {
  RT_COMPONENT(IHandlerBase, rt::Behaviour, "IHandlerBase")

 public:
  ~IHandlerBase() override;
  // Right after the member is activated, before its enter message: read settings and state in.
  virtual void DoDataExchange() = 0;

 protected:
  IHandlerBase() = default;
};
