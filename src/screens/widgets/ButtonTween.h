#pragma once
// Press feedback on a toolkit UI item: the button shrinks to its pressed scale on down and springs
// back on up (or on release), each an elastic scale tween. Tweens are identified by the object's name
// and a new one completes the running one first, so a quick press and release still reaches the
// pressed scale before the release tween starts. With a duration of 0 the scales snap.
#include <string>

#include "runtime/Math.h"
#include "runtime/tk/UIItem.h"

// What the press-scale family shares: the subscriptions to the watched item and the tween settings.
class ButtonTweenBase : public rt::tk::UIItemControl {
  RT_COMPONENT(ButtonTweenBase, rt::tk::UIItemControl, "ButtonTweenBase")

 public:
  static constexpr float kElasticAmplitude = 1.2f;
  static constexpr float kElasticPeriod = 0.15f;

  float tweenDuration = 1.3f;
  bool internalTweenInProgress = false;

  bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp; }
  void InternalSetUseOnReleaseInsteadOfOnUp(bool state) { useOnReleaseInsteadOfOnUp = state; }
  void OnCompleteTween() { internalTweenInProgress = false; }

  virtual void ButtonDown() = 0;
  virtual void ButtonUp() = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  ButtonTweenBase() = default;
  // Restores the released scale at once when the component is enabled.
  virtual void RestoreUpScale() = 0;

  bool useOnReleaseInsteadOfOnUp = false;

 private:
  rt::Ref<rt::tk::UIItem> subscribed_;
  int downId_ = 0, upId_ = 0;
  bool upIsRelease_ = false;
};

class ButtonTween : public ButtonTweenBase {
  RT_COMPONENT(ButtonTween, ButtonTweenBase, "ButtonTween")

 public:
  ButtonTween() = default;

  rt::Vector3 onDownScale{0.9f, 0.9f, 0.9f};
  rt::Vector3 onUpScale{1, 1, 1};  // captured at creation
  rt::Vector3 tweenTargetScale{1, 1, 1};

  // The tween id: the object's name.
  std::string TweenId() const;
  void TweenButton();

  void ButtonDown() override;
  void ButtonUp() override;
  void Awake() override;

 protected:
  void RestoreUpScale() override;
};
