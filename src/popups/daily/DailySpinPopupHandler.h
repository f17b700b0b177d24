#pragma once
// "DailySpinPopup", the daily reward after the seven-day calendar: a wheel of eight reward slots that
// idles until the player presses Stop, then spins onto a slot chosen by weighted chance; the reward is
// credited and saved when taken, and one more spin is offered for a rewarded video. Afterwards the
// popup counts down to the next day's spin.
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "app/records/DailyRewardState.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
namespace tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace tk
namespace tw {
class Tween;
}
}  // namespace rt

class DailySpinPopupHandler : public IPopupWnd, public DailySpinState {
  RT_COMPONENT(DailySpinPopupHandler, IPopupWnd, "DailySpinPopupHandler")

 public:
  DailySpinPopupHandler();
  static constexpr const char* kName = "DailySpinPopup";
  static constexpr const char* kVideoZone = "dailySpin";
  static constexpr int REWARD_COUNT = 8;
  static constexpr const char* kAgainFormat = "Come back tomorrow\nto spin again!\n{0:d2}:{1:d2}:{2:d2}";

  enum class BUTTON_TYPE { NONE = 0, STOP = 1, AD = 2, GET = 3 };

  // The wheel, slot by slot: the reward key and amount, the chance in percent, the picture and label.
  struct Slot {
    const char* key;
    int amount;
    float chance;
    const char* sprite;  // none for the jackpot, whose decoration shows instead
    const char* label;   // none: the amount as text; for the jackpot the label stays as it was
  };
  static const std::array<Slot, REWARD_COUNT>& rewardList();

  // Tuning, set by the constructor.
  float INIT_ANGLE, MIN_CYCLE, MAX_CYCLE, MIN_TIME, MAX_TIME, SPEED_UP_TIME, FRICTION;

  rt::Ref<rt::Transform> wheelRoot;
  rt::Ref<rt::GameObject> board;
  rt::Ref<rt::GameObject> stopBtn, adSpinBtn, getBtn;
  rt::Ref<rt::Transform> myCoinRoot;
  rt::Ref<rt::tk::TextMesh> myCoin;
  rt::Ref<rt::tk::TextMesh> againText;
  std::vector<rt::Ref<rt::tk::Sprite>> lights;
  rt::Ref<rt::GameObject> rewardRoot;
  rt::Ref<rt::GameObject> jackpot;
  rt::Ref<rt::tk::Sprite> rewardImage;
  rt::Ref<rt::tk::TextMesh> rewardName;

  bool alreadySpinned = false;
  bool isSpinPlaying = false;
  bool isSpinReady = false;
  int rewardIndex = -1;
  float spinAngle = 0.f;
  rt::tw::Tween* tweener = nullptr;
  rt::Coroutine timerRoutine;

  // The random sources (tests put their own here; the runtime's reset puts these back): the draw of
  // PickReward, an integer in [0, 10000) from a generator of its own seeded from the clock; and the
  // engine's generator for the jitter (an integer in [lo, hi)) and the spin's turns and time (a float in
  // [lo, hi]).
  static std::function<int()> rewardDraw;
  static std::function<int(int lo, int hi)> engineInt;
  static std::function<float(float lo, float hi)> engineFloat;

  bool IsPossibleVideo() const;

  void DoDataExchange() override;
  // The popup's body, where its layout goes when it first opens.
  rt::Ref<rt::Transform> form;
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickStopBtn(rt::tk::UIItem* item);
  void OnClickADSpinBtn(rt::tk::UIItem* item);
  void OnClickGetBtn();
  void OnClickGet(rt::tk::UIItem*) { OnClickGetBtn(); }
  void OnClickClose(rt::tk::UIItem* item);

  void SetUI(BUTTON_TYPE type);
  void ResetSpin();
  void ResetLights();
  void SpinLoops();
  void StartSpin(std::function<void()> callback);
  int PickReward() const;
  // The slot a draw r in [0, 10000) gives.
  static int SlotForDraw(int r);
  // One frame of the spin: the wheel's angle at the moment; true once it has arrived.
  bool UpdateRotation(float initialAngle, float totalRotation, float initialTime, float totalTime, float speedUpTime);
  void GetReward();
  void UpdateCoin();
  // The wheel's turn about z as the spin reads it: 0 to 360.
  float WheelAngle() const;

  rt::Routine CoLights();
  rt::Routine CoSpin(float totalAngle, std::function<void()> callback);
  rt::Routine CoComplete(float delay);
  rt::Routine CoAgainTimer();
  rt::Routine CoCloseLater();

  void Awake() override;
  void OnDisable() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  void BuildContent();
  bool built_ = false;
  void OnSpinEnd();
};
