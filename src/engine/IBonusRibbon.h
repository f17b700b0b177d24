#pragma once
// The mission-complete ribbon that the controller opens itself before bonus time ("RibbonBonusPopup",
// a popup of a later layer, which hands an implementation to the controller, GameManager::bonusRibbon).
// The inert default closes at once, so bonus time follows in the same call.
#include <functional>

class IBonusRibbon {
 public:
  virtual ~IBonusRibbon() = default;
  // Shows the ribbon of a completed mission; onClose runs when it has closed.
  virtual void ShowRibbonBonusPopup(std::function<void()> onClose) {
    if (onClose) onClose();
  }
};
