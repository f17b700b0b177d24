#pragma once
// "PausePopup": an in-level menu with the two sound switches, the level's number, how-to-play, the
// support mail, restart and quit. It closes with the player's choice as a PAUSE_RESULT; what the three
// mean is the opener's to decide.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

class SettingSwitch;
namespace rt {
class Transform;
}
namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

enum class PAUSE_RESULT { RESUME = 0, RESTART = 1, QUIT = 2 };

class PausePopupHandler : public IPopupWnd {
  RT_COMPONENT(PausePopupHandler, IPopupWnd, "PausePopupHandler")

 public:
  PausePopupHandler() = default;
  static constexpr const char* kName = "PausePopup";

  SettingSwitch* sfx = nullptr;
  SettingSwitch* bgm = nullptr;
  rt::tk::TextMesh* levelNumber = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickClose();
  void OnClickRestart();
  void OnClickHowToPlay();
  void OnClickSupport();
  void OnClickQuit();
  void OnToggleSFX(SettingSwitch* toggle);
  void OnToggleBGM(SettingSwitch* toggle);

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
