#pragma once
// The handler of a game-centre popup that the game never opens: its operations do nothing.
#include "runtime/draw/Camera.h"
#include "runtime/GameObject.h"
#include "screens/scene/IPopupWnd.h"

class GameCenterPopupHandler : public IPopupWnd {
  RT_COMPONENT(GameCenterPopupHandler, IPopupWnd, "GameCenterPopupHandler")

 public:
  GameCenterPopupHandler() = default;

  rt::Camera* cam = nullptr;
  rt::GameObject* curtain = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any&) override {}
  void OnLeavePopup() override {}
};
