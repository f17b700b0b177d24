#pragma once
// "ClearPopup": closes every won level. It credits the coins earned (saved at once), shows the level,
// the score, the stars flying in (input locked from 0.51 s until the last button has faded in) and the
// goals met; on a bonus level a coin pocket whose coins fly into the coin counter when the popup closes,
// and the offer to double the coins for a video. At levels 20, 30, 40 ... it offers the no-ads purchase
// to a player without it, and at 30 and every multiple of 20 from 40 on it asks whether the player is
// having fun (the rating chain). It closes with CLEAR_RESULT NEXT, REPLAY or CLOSE (the world map).
#include <functional>
#include <string>
#include <vector>

#include "app/records/PopupRecords.h"
#include "app/hud/MissionRow.h"
#include "services/ads/RewardVideoHandler.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IPopupWnd.h"

namespace Data {
class Level;
}
namespace rt::tw {
class Sequence;
}
namespace rt::tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class ClearPopupButton;

class ClearPopupHandler : public IPopupWnd {
  RT_COMPONENT(ClearPopupHandler, IPopupWnd, "ClearPopupHandler")

 public:
  static constexpr const char* kName = "ClearPopup";
  static constexpr const char* HAVINGFUN_SHOW_COUNT_KEY = "HAVINGFUN_SHOW_COUNT";
  static constexpr const char* kVideoZone = "doubleCoin";
  static constexpr const char* kCoinItem = "CoinItem";
  static constexpr int kCoinItemCount = 4;
  static constexpr float kLockAt = 0.51f;
  static constexpr float kButtonFade = 0.2f;
  static constexpr float kIconPitch = 1.54f;
  static constexpr float kIconScale = 1.1f;

  // The billing facade's purchase as the no-ads offer asks it: the price id, whether it is consumable,
  // and the callback with the result's name ("success" when bought). Until the facade is installed
  // every purchase answers "Uninitialized".
  using AskForBuy = std::function<void(const std::string& priceId, bool consumable, std::function<void(const std::string&)>)>;
  static void SetAskForBuy(AskForBuy ask);

  ClearPopupHandler() = default;

  // Screen assets.
  rt::GameObject* form = nullptr;
  rt::tk::TextMesh* title = nullptr;
  rt::tk::TextMesh* scoreText = nullptr;
  rt::tk::TextMesh* myCoinText = nullptr;
  rt::GameObject* myCoin = nullptr;
  rt::tk::TextMesh* coinText = nullptr;
  rt::tk::Sprite* character = nullptr;
  rt::tk::Sprite* coinPocket = nullptr;
  std::vector<rt::tk::Sprite*> stars;
  std::vector<rt::GameObject*> particles;
  rt::GameObject* normalGameButtons = nullptr;
  rt::GameObject* bonusGameButtons = nullptr;
  rt::Transform* coinDest = nullptr;
  rt::Transform* coinContainer = nullptr;
  rt::Transform* missionContainer = nullptr;
  rt::Transform* nextButton = nullptr;
  std::vector<ClearPopupButton*> buttons;
  rt::GameObject* adfreeBanner = nullptr;
  RewardVideoHandler* rewardVideo = nullptr;

  // Run time.
  rt::tw::Sequence* seq = nullptr;
  ClearInfo info;
  Data::Level* currentLevel = nullptr;
  MissionRow missions;
  std::vector<rt::GameObject*> coinItems;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickClose(rt::tk::UIItem* item);
  void OnClickNext(rt::tk::UIItem* item);
  void OnClickReplay(rt::tk::UIItem* item);
  void OnClickRewardVideo(rt::tk::UIItem* item);
  void OnClickStoreItem(rt::tk::UIItem* item);

  void RegisterRewardVideoCallback();
  void UnRegisterRewardVideoCallback();
  void OnChangeRewardVideoActiveCallback(bool isActive);
  void OnShowVideoSuccessCallback(std::function<void()> checkVideoAdsAfterSuccess);
  void OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type);

  bool IsTimeToShowAdfreeBanner() const;
  void CheckCanShowHavingFunPopup();
  void RewardCoin();
  void UpdateCoin(int earnedCoin);
  void ShowStarEffect(int starCount, std::function<void()> callback);

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
  // The pooled coin of the pocket (template "CoinItem", with its child "Trail").
  static void RegisterCoinItem();

  void OnDestroy() override;

 private:
  bool IsBonus() const;
  // The closing by Next, Close or the back key: the coin flight first on a bonus level with coins.
  void Leave(CLEAR_RESULT result);
  void MoveCoins();
  void CountUpCoinsAfter(float delay);
  void AbandonCoins();
  rt::Routine CoFadeInButtons(std::function<void()> callback);
  rt::Routine CoFlyCoins(CLEAR_RESULT result);
  bool videoSubscribed_ = false;
  bool starsLanded_ = false;
};
