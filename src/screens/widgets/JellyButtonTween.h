#pragma once
// The press feedback of the press-scale family that scales a child transform (CHILD) or the toolkit
// sprite's own scale (FENCY) by a factor, and starts a tween only when the direction changes: a second
// down without an up snaps back to the released scale and starts nothing.
#include <string>

#include "runtime/Object.h"
#include "screens/widgets/ButtonTween.h"

namespace rt::tk {
class BaseSprite;
}

class JellyButtonTween : public ButtonTweenBase {
  RT_COMPONENT(JellyButtonTween, ButtonTweenBase, "JellyButtonTween")

 public:
  enum class TWEEN_MODE { FENCY = 0, CHILD = 1 };
  static constexpr const char* TWEEN_KEY = "BUTTON_TWEEN_";

  JellyButtonTween() = default;

  float onDownScale = 0.9f;
  TWEEN_MODE mode = TWEEN_MODE::FENCY;
  rt::Ref<rt::Transform> target;           // scaled in CHILD mode
  rt::Ref<rt::tk::BaseSprite> targetSprite;  // scaled in FENCY mode, found at creation
  rt::Vector3 targetUpScale{1, 1, 1};
  bool isTweeningUp = true;

  std::string TweenId() const;
  void InitData();
  void SetUpScale();
  void SetDownScale();
  void TweenButton(bool forUp);

  void ButtonDown() override;
  void ButtonUp() override;
  void Awake() override { InitData(); }

 protected:
  void RestoreUpScale() override { SetUpScale(); }

 private:
  void SetScaled(const rt::Vector3& s);
};
