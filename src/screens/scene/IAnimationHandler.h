#pragma once
// An optional second component of a popup that animates its show and its close. The popup stack runs
// CoShowAnimation after "OnEnterPopup" and CoHideAnimation after "OnWillLeavePopup", and waits for each
// routine to end. Implemented by a component (PopupAnimation is the one the popups use).
#include "runtime/Routine.h"

class IAnimationHandler {
 public:
  virtual ~IAnimationHandler() = default;
  // Each routine must end even when its component is destroyed while it runs.
  virtual rt::Routine CoShowAnimation() = 0;
  virtual rt::Routine CoHideAnimation() = 0;
};
