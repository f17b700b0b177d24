#pragma once
#include <string>

#include "app/records/PopupRecords.h"
#include "app/hud/MissionRow.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Camera;
}
namespace rt::tk {
class UIItem;
}

// "QuitPopup": opened by the play screen on the back key with the level paused; RESUME goes on with the
// level, QUIT ends the attempt.
class QuitPopupHandler : public IPopupWnd {
  RT_COMPONENT(QuitPopupHandler, IPopupWnd, "QuitPopupHandler")

 public:
  static constexpr const char* kName = "QuitPopup";
  static constexpr float kIconPitch = 1.68f;
  static constexpr float kIconScale = 1.2f;

  QuitPopupHandler() = default;

  rt::Camera* cam = nullptr;
  rt::GameObject* curtain = nullptr;  // not used
  rt::Transform* missionContainer = nullptr;
  MissionRow missions;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnClickResume(rt::tk::UIItem* item);
  void OnClickQuit(rt::tk::UIItem* item);
  void ShowRemainMissions();
  void AbandonMissions();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
