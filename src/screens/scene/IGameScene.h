#pragma once
// The handler of a screen (a child of the root "GameScene"): a full-screen page such as the title, the
// world map or the play screen.
#include "screens/scene/IHandlerBase.h"

class IGameScene : public IHandlerBase {
  RT_COMPONENT(IGameScene, IHandlerBase, "IGameScene")

 public:
  ~IGameScene() override;
  // The caller's parameter of Scene::ChangeTo, or the screen object (rt::GameObject*) when it gave none.
  virtual void OnEnterScene(const rt::Any& param) = 0;
  // After the out-half of the transition, before the screen is deactivated.
  virtual void OnLeaveScene() = 0;

 protected:
  IGameScene() = default;
};
