#pragma once
// "FailPopup": closes a lost attempt. It names the level, stops the level music, shows the goals still
// open and offers to replay (REPLAY: the ready popup of the same level) or to leave (CLOSE: the world
// map); when a video can be shown, also to replay with a free bomb for watching it (zone "retry").
//
// The free bomb is recorded with the level controller and also kept as a pending reward
// (ready/ReadyRewards.h): the ready popup that the replay passes records the start boosters afresh and
// adds the free bomb to its own, so the bomb the video paid for is not lost there.
#include <string>

#include "app/records/PopupRecords.h"
#include "app/hud/MissionRow.h"
#include "services/ads/RewardVideoHandler.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Camera;
}
namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

class FailPopupHandler : public IPopupWnd {
  RT_COMPONENT(FailPopupHandler, IPopupWnd, "FailPopupHandler")

 public:
  static constexpr const char* kName = "FailPopup";
  static constexpr const char* kVideoZone = "retry";
  static constexpr float kIconPitch = 1.54f;
  static constexpr float kIconScale = 1.1f;

  FailPopupHandler() = default;

  // Screen assets.
  rt::Camera* cam = nullptr;
  rt::tk::TextMesh* title = nullptr;
  rt::Transform* missionContainer = nullptr;
  rt::GameObject* normalGameButtons = nullptr;
  rt::GameObject* bonusGameButtons = nullptr;
  RewardVideoHandler* rewardVideo = nullptr;

  MissionRow missions;
  FailInfo info;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickLevel(rt::tk::UIItem* item);
  void OnClickReplay(rt::tk::UIItem* item);
  void OnClickRewardVideo(rt::tk::UIItem* item);
  void OnChangeRewardVideoActiveCallback(bool isActive);
  void OnShowVideoSuccessCallback(std::function<void()> checkVideoAdsAfterSuccess);
  void OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type);
  void RegisterRewardVideoCallback();
  void UnRegisterRewardVideoCallback();
  void ShowRemainMissions();
  void AbandonMissions();
  void RewardReplay();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
