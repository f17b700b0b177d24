#pragma once
// "Day7RewardPopup", the seven-day attendance: seven gift boxes, one for each collection day; the box
// that is due opens once a day. After the seventh the calendar is finished and the daily spin follows.
//
// A collection credits the day's gifts through the wallet and stores them, the unlock flag, the day's
// key and the attendance timer in one save, before anything is shown: a program killed at any moment
// after the box opened has either collected the day with its gifts or not collected it at all.
#include <array>
#include <string>
#include <vector>

#include "app/records/DailyRewardState.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
namespace tk {
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class Day7RewardPopupHandler : public IPopupWnd, public Day7RewardState {
  RT_COMPONENT(Day7RewardPopupHandler, IPopupWnd, "Day7RewardPopupHandler")

 public:
  Day7RewardPopupHandler() = default;
  static constexpr const char* kName = "Day7RewardPopup";
  static constexpr const char* kTimerFormat =
      "Come back tomorrow\nfor Next Reward <color=#871EB2FF>{0:d2}:{1:d2}:{2:d2}</color>";

  // One day's gifts: wallet ids and counts, and the unlock flag it sets (none on days 0 and 6).
  struct Gift {
    const char* item;
    int count;
  };
  static const std::array<std::vector<Gift>, kDays>& Rewards();

  rt::Ref<rt::GameObject> getButton;
  // The countdown label; its time stands in the second mesh, in the label's colour tag.
  rt::Ref<rt::tk::TextMesh> nextRewardTimer;
  rt::Ref<rt::tk::TextMesh> nextRewardTime;
  rt::Ref<rt::Transform> myCoinRoot;
  rt::Ref<rt::tk::TextMesh> myCoin;
  std::array<rt::Ref<rt::GameObject>, kDays> shine;
  std::array<rt::Ref<rt::GameObject>, kDays> reward;
  std::array<rt::Ref<rt::GameObject>, kDays> giftBox;

  int rewardDay = 0;
  bool isGained = false;
  rt::Coroutine timerRoutine;

  void DoDataExchange() override;
  // The popup's body, where its layout goes when it first opens.
  rt::Ref<rt::Transform> form;
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickGet(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);

  void Reset();
  void UpdateCoin();
  // Shows the collected gift 1 s after the collection (the gift itself was credited then).
  void GainReward();
  void MoveToMyCoin(rt::Transform* coinStart);
  rt::Routine CoTimer();
  rt::Routine CoCloseLater();

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  void BuildContent();
  bool built_ = false;
  // Credits the day's gifts, sets its unlock flag, its key and the timer, and stores them together.
  void Collect(int day);
};
