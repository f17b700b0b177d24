#pragma once
// "RibbonBonusPopup": the mission-complete ribbon the level controller opens when every goal is met
// (through IBonusRibbon, which this handler implements). It stops the level music, plays the
// mission-complete sound and, half a second in, its animation, and closes itself FADESEC after its show
// animation; the controller then goes on with bonus time. Its close, like the mission ribbon's, is tried
// again while another popup is in the way.
#include <functional>
#include <string>
#include <vector>

#include "engine/IBonusRibbon.h"
#include "runtime/Routine.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

class GameManager;
namespace rt {
class Animator;
}
namespace rt::tk {
class Sprite;
}

class RibbonBonusPopupHandler : public IPopupWnd, public IBonusRibbon {
  RT_COMPONENT(RibbonBonusPopupHandler, IPopupWnd, "RibbonBonusPopupHandler")

 public:
  static constexpr const char* kName = "RibbonBonusPopup";
  static constexpr const char* kClearState = "LevelClear";
  static constexpr float FADESEC = 3.4f;
  static constexpr float kAnimationDelay = 0.5f;

  RibbonBonusPopupHandler() = default;

  // Screen assets.
  rt::Animator* levelClearAnimation = nullptr;
  // A second effect that nothing starts.
  rt::tk::Sprite* taffolin = nullptr;
  rt::tk::Sprite* rainbow = nullptr;
  std::vector<rt::GameObject*> taffolinObj;
  std::vector<rt::tk::Sprite*> taffolinSprites;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnDidEnterPopup();
  void ClosePopup();
  void ShowEffectTaffolin();

  // IBonusRibbon: opens the ribbon; onClose runs once it has closed (at once when it cannot open).
  void ShowRibbonBonusPopup(std::function<void()> onClose) override;

  // Gives the controller the registered bonus ribbon (none when it is not registered).
  static void HandTo(GameManager* gm);

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

  void OnDestroy() override;

 private:
  rt::Routine CoShowClearAnimation();
};
