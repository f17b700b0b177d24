#pragma once
// Stand-ins for screens and popups another developer builds: each records what it was sent, so a test
// can see that a tap asked for it. Registered only when the catalogue has no real one of that name, so a
// test keeps working once the real member lands (call them in GameFixture::BeforeStart).
#include <string>
#include <vector>

#include "runtime/Any.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"

class GameStandInScreen : public IGameScene {
  RT_COMPONENT(GameStandInScreen, IGameScene, "Tests.GameStandInScreen")

 public:
  GameStandInScreen() = default;
  static std::vector<std::pair<std::string, rt::Any>>& Entered() {
    static std::vector<std::pair<std::string, rt::Any>> entered;
    return entered;
  }
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any& param) override { Entered().emplace_back(gameObject()->name(), param); }
  void OnLeaveScene() override {}
};

class GameStandInPopup : public IPopupWnd {
  RT_COMPONENT(GameStandInPopup, IPopupWnd, "Tests.GameStandInPopup")

 public:
  GameStandInPopup() = default;
  static std::vector<std::pair<std::string, rt::Any>>& Opened() {
    static std::vector<std::pair<std::string, rt::Any>> opened;
    return opened;
  }
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override { Opened().emplace_back(gameObject()->name(), param); }
  void OnLeavePopup() override {}
};

namespace standins {

inline void Screen(const std::string& name) {
  GameStandInScreen::Entered().clear();
  if (ScreenCatalog::Has(name)) return;
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, name, [](rt::Transform* root, const std::string& n, rt::Vector3 at) {
    SceneMember::Layout layout;
    layout.position = at;
    rt::GameObject* member = SceneMember::Build(root, n, layout);
    member->AddComponent<GameStandInScreen>();
    return member;
  });
}

inline void Popup(const std::string& name) {
  GameStandInPopup::Opened().clear();
  if (ScreenCatalog::Has(name)) return;
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, name, [](rt::Transform* root, const std::string& n, rt::Vector3 at) {
    SceneMember::Layout layout;
    layout.position = at;
    rt::GameObject* member = SceneMember::Build(root, n, layout);
    member->AddComponent<GameStandInPopup>();
    return member;
  });
}

}  // namespace standins
