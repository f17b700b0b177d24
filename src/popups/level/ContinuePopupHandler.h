#pragma once
// "ContinuePopup": offered by the play screen when a level is lost and may go on. It says why the level
// ended, shows the goals still open, and sells five more moves for coins (the price rising with each
// continue of the attempt) or, on the first continue, three for watching a video. It closes with
// CONTINUE_RESULT: CLOSE (no continue: the fail popup follows), REWARD_CONTINUE or COIN_CONTINUE; the
// moves are recorded with the level controller (GameManager::EquipItems), which adds them as it continues.
// Too few coins open the store over it.
#include <string>

#include "app/records/PopupRecords.h"
#include "engine/PuzzleTypes.h"
#include "app/hud/MissionRow.h"
#include "services/ads/RewardVideoHandler.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace Pallomir {
class InventoryItem;
}
namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

class ContinuePopupHandler : public IPopupWnd {
  RT_COMPONENT(ContinuePopupHandler, IPopupWnd, "ContinuePopupHandler")

 public:
  static constexpr const char* kName = "ContinuePopup";
  static constexpr const char* kVideoZone = "continueVideo";
  // The price of the first, second and third continue of an attempt.
  static const int REQUIRE_COIN[3];
  static constexpr float ICON_GAP_X = 3.0f;  // not used
  static constexpr float kIconPitch = 1.68f;
  static constexpr float kIconScale = 1.2f;

  ContinuePopupHandler() = default;

  // Screen assets.
  rt::tk::TextMesh* title = nullptr;
  rt::tk::TextMesh* requireCoin = nullptr;
  // The price as the video group's coin button shows it.
  rt::tk::TextMesh* requireCoinWithVideo = nullptr;
  rt::tk::TextMesh* coin = nullptr;
  rt::GameObject* continueReward = nullptr;
  rt::GameObject* continueCoin = nullptr;
  rt::Transform* missionContainer = nullptr;
  rt::GameObject* normalGameButtons = nullptr;
  rt::GameObject* bonusGameButtons = nullptr;
  RewardVideoHandler* rewardVideo = nullptr;

  MissionRow missions;
  bool isShowReward = false;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();

  void OnClickContinueCoin(rt::tk::UIItem* item);
  void OnClickRewardVideo(rt::tk::UIItem* item);
  void OnClickQuit(rt::tk::UIItem* item);

  void OnChangedItem(Pallomir::InventoryItem& item, int count);
  void OnChangeRewardVideoActiveCallback(bool isActive);
  void OnShowVideoSuccessCallback(std::function<void()> checkVideoAdsAfterSuccess);
  void OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type);

  void UpdateCoin();
  static std::string GetTileByFailReason(GAMEOVER_REASON reason);
  void ShowRemainMissions();
  void RegisterRewardVideoCallback();
  void UnRegisterRewardVideoCallback();
  void RewardContinue();
  // The price of this continue: REQUIRE_COIN read within its bounds whatever the continue count.
  static int Price();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

  void OnDestroy() override;

 private:
  int itemChangedId_ = 0;
};
