#pragma once
// A popup's entrance and exit: its panel slides in from off screen with an elastic ease and slides out
// again, with an optional backdrop shown while it is up. The popup stack runs the show after
// "OnEnterPopup" and the close after "OnWillLeavePopup" and waits for each to end.
#include <functional>
#include <memory>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"
#include "runtime/tween/Ease.h"
#include "screens/scene/IAnimationHandler.h"

class PopupAnimation : public rt::Behaviour, public IAnimationHandler {
  RT_COMPONENT(PopupAnimation, rt::Behaviour, "PopupAnimation")

 public:
  // The way the panel moves: a show UP comes in from below and moves up; a close UP leaves upward.
  enum class DIRECTION { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4, RANDOM = 5 };

  PopupAnimation() = default;

  static constexpr float timeAdjustment = 0.625f;

  rt::Ref<rt::Camera> cam;
  rt::Ref<rt::Transform> target;
  rt::Ref<rt::GameObject> bg;
  DIRECTION showDirection = DIRECTION::NONE;
  DIRECTION closeDirection = DIRECTION::NONE;
  float showDuration = 0.7f;
  float closeDuration = 0.3f;
  rt::tw::Ease showEase = rt::tw::Ease::OutElastic;
  rt::tw::Ease closeEase = rt::tw::Ease::InElastic;

  // The periods of the elastic eases.
  float AdjustedShowTime() const { return showDuration * timeAdjustment; }
  float AdjustedCloseTime() const { return closeDuration + closeDuration * timeAdjustment; }
  rt::Vector3 originalPos() const { return originalPos_; }
  rt::Vector2 screenSize() const { return screenSize_; }

  rt::Routine CoShowAnimation() override;
  rt::Routine CoHideAnimation() override;
  void AnimateShow(std::function<void()> onComplete);
  void AnimateClose(std::function<void()> onComplete);
  rt::Vector2 GetScreenSize() const;
  rt::Vector3 GetRandomDestination() const;
  // Measures the view and the panel's resting place again (after cam or target changed).
  void Measure();

  void Awake() override;

 private:
  void EnsureMeasured();
  rt::Vector3 Offset(DIRECTION d, bool show) const;
  // Counts shows and closes, so that a routine whose animation was replaced ends instead of waiting.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  rt::Vector3 originalPos_;
  rt::Vector2 screenSize_;
  bool measured_ = false;
};
