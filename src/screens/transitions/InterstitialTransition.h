#pragma once
// The transition a screen change picks when an interstitial is due on entering or leaving a screen:
// its out-half asks the ad facade to show the interstitial and ends one frame later without waiting
// for the ad, whose facade holds the lock while it shows; its in-half ends one frame later.
#include <memory>
#include <string>

#include "screens/transitions/Transition.h"

class InterstitialTransition final : public Transition {
 public:
  const std::string& Name() const override;
  // Stores the zone (the name of the screen entered or left) and the direction, and lets the change
  // run without the manager's own lock.
  void SetCond(std::string name, bool enter);
  rt::Routine CoTransitionIn(float duration) override;
  rt::Routine CoTransitionOut(float duration) override;

  const std::string& sceneName() const { return *sceneName_; }
  bool isEnter() const { return isEnter_; }

 private:
  // Shared with the ad's close callback, which clears it, so the callback never outlives what it writes.
  std::shared_ptr<std::string> sceneName_ = std::make_shared<std::string>();
  bool isEnter_ = false;
};
