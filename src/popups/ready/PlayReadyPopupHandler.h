#pragma once
// "PlayReadyPopup": stands before every level. The world map queues it on a tap, the play screen for
// the next level and for a replay; it closes with READY_RESULT::PLAY (start the level) or CLOSE. It shows
// the level's number, its best stars, its goals and the three pre-level boosters; on Play it takes the
// boosters switched on out of the wallet and records with the level controller those it got
// (GameManager::EquipItems). A level failed before offers one free booster for a video: the boosters
// switched on are taken when the video starts and given back when it fails. Levels 14 and 25 start the
// booster lessons.
#include <array>
#include <string>
#include <vector>

#include "app/records/PopupRecords.h"
#include "services/ads/RewardVideoHandler.h"
#include "popups/ready/BoosterItem.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IPopupWnd.h"

namespace Data {
class Level;
}
namespace rt::tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class PopupToggle;

class PlayReadyPopupHandler : public IPopupWnd {
  RT_COMPONENT(PlayReadyPopupHandler, IPopupWnd, "PlayReadyPopupHandler")

 public:
  static constexpr const char* kName = "PlayReadyPopup";
  static constexpr const char* kVideoZone = "readyVideo";
  static constexpr float kTutorialDelay = 0.7f;
  static const float TARGET_POS[4][4];

  PlayReadyPopupHandler() = default;

  // Screen assets.
  rt::tk::TextMesh* title = nullptr;
  std::vector<rt::GameObject*> stars;
  std::vector<rt::GameObject*> missions;
  std::vector<rt::tk::Sprite*> missionIcons;
  std::vector<rt::tk::TextMesh*> missionTexts;
  rt::GameObject* missionRoot = nullptr;
  std::vector<PopupToggle*> boosters;
  RewardVideoHandler* rewardVideo = nullptr;
  rt::GameObject* normalBtnRoot = nullptr;
  rt::GameObject* rewardBtnRoot = nullptr;
  rt::tk::Sprite* rewardItemIcon = nullptr;

  bool locked = false;
  BOOSTER_ITEM_TYPE rewardItem = BOOSTER_ITEM_TYPE::SCORE;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnClickPlay(rt::tk::UIItem* item);
  void OnClickRewardVideo(rt::tk::UIItem* item);
  void OnChangeRewardVideoActiveCallback(bool isActive);
  void OnShowVideoSuccessCallback(std::function<void()> checkVideoAdsAfterSuccess);
  void OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type);
  // Records the boosters taken (and the free one after a video) with the level controller.
  void SetStartItems(bool hasReward);
  static std::string GetBlockName(int index);

  // The boosters taken from the wallet for the press being handled, by BOOSTER_ITEM_TYPE.
  const std::array<bool, 3>& Taken() const { return taken_; }

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  void ArrangeMission(const Data::Level* level);
  void EnsureSlots(size_t n);
  BoosterItem* BoosterOf(size_t i) const;
  // Takes every booster switched on from the wallet (the free bomb, when one is pending, stands in for
  // the wallet's); false for each the wallet could not give.
  void TakeBoosters(bool withEvents);
  // Puts back what TakeBoosters took and has not been recorded.
  void GiveBackBoosters();
  void Unlock();
  rt::Routine CoBoosterTutorial(int stage);

  std::array<bool, 3> taken_{};
  std::array<bool, 3> fromWallet_{};
  bool freeBomb_ = false;
};
