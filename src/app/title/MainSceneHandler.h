#pragma once
// The title screen "MainScene": title music, the version label, a background check of the store's
// version that offers "UpdatePopup" at most once a day, and the start button, which leads to the first
// level on the very first run and to the world map afterwards. The back key asks whether to leave.
#include <string>

#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IGameScene.h"

namespace rt {
class Transform;
namespace tk {
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class MainSceneHandler : public IGameScene {
  RT_COMPONENT(MainSceneHandler, IGameScene, "MainSceneHandler")

 public:
  MainSceneHandler() = default;
  static constexpr const char* kShowUpdateKey = "SHOW_UPDATEPOPUP_TIME";

  rt::Ref<rt::tk::TextMesh> version;
  rt::Ref<rt::tk::TextMesh> dataSelector;
  rt::Ref<rt::GameObject> logo;
  rt::Ref<rt::GameObject> bannerAnchor;
  // The version check of this entry, while it runs.
  rt::Coroutine versionCheck;

  // Where the checks fetch from: the store hosts, HTTPS only (a test puts its own loopback server here;
  // the runtime's reset puts the stores back).
  static std::string googleStoreHost;
  static std::string appleLookupHost;

  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any& param) override;
  void OnLeaveScene() override {}
  void OnEscape();
  void OnClickStart(rt::tk::UIItem* item);
  void OnClickDataSelector(rt::tk::UIItem* item);
  rt::Routine GoogleVersionCheck();
  rt::Routine AppleVersionCheck();
  void ShowUpdatePopup();

  void Awake() override;

  // The screen's layout and handler, for the screen catalogue.
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};

// The handler of "MenuScene", a screen nothing opens.
class MenuSceneHandler : public IGameScene {
  RT_COMPONENT(MenuSceneHandler, IGameScene, "MenuSceneHandler")

 public:
  MenuSceneHandler() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
  void OnClickStart();
};
