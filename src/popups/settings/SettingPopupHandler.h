#pragma once
// "SettingPopup" (the world overlay's and the play screen's settings button): switches for the comeback
// notifications, the sound effects and the music, how-to-play, the support mail, the targeted-ads
// opt-out (players in the EU only) and, for test profiles, the version.
#include <string>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

class SettingSwitch;
namespace rt {
class Transform;
}
namespace rt::tk {
class SlicedSprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class SettingPopupHandler : public IPopupWnd {
  RT_COMPONENT(SettingPopupHandler, IPopupWnd, "SettingPopupHandler")

 public:
  SettingPopupHandler() = default;
  static constexpr const char* kName = "SettingPopup";
  static constexpr float kPanelWidth = 520.f;  // pixels

  SettingSwitch* noti = nullptr;
  SettingSwitch* sfx = nullptr;
  SettingSwitch* bgm = nullptr;
  rt::tk::TextMesh* currentVersionLabel = nullptr;
  rt::tk::TextMesh* privacyNotice = nullptr;
  // The panel behind the rows, sized to what shows below the buttons.
  rt::tk::SlicedSprite* panel = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnToggleSFX(SettingSwitch* toggle);
  void OnToggleBGM(SettingSwitch* toggle);
  void OnToggleNoti(SettingSwitch* toggle);
  void OnClickMail();
  void OnClickHowToPlay();
  void OnClickPrivacyNotice();
  void ShowCurrentVersion();
  // Ends the panel under its lowest shown line and keeps the whole popup centred.
  void FitPanel();

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
