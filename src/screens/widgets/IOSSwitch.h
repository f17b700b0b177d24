#pragma once
// An on/off slider switch of toolkit sprites: a back plate that turns green when on and grey when
// off, a front plate that shrinks away while pressed or on, and a knob (a sliced sprite with its own
// UI item and box collider) that widens while pressed and slides to the right end when on, the left
// end when off. Dragging the knob more than 0.3 units past where the drag began, to the other side
// of the switch's centre, flips it; a tap on the knob sends "Switch" through its UI item.
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tween.h"

namespace rt {
class Camera;
}
namespace rt::tk {
class SlicedSprite;
}

class IOSSwitch : public rt::tk::UIItemControl {
  RT_COMPONENT(IOSSwitch, rt::tk::UIItemControl, "IOSSwitch")

 public:
  enum class SWITCH_STATE { NOTHING = 0, ON = 1, OFF = 2 };
  static constexpr float SCALE_UP_TWEEN_MULTIPLE = 8.f;
  static constexpr float ANIMATION_SEC = 0.15f;
  static constexpr float kDragToFlip = 0.3f;
  static constexpr const char* kTweenId = "iOSSwitch";
  static inline const rt::Vector3 OUTOFSCREEN_POS{-9999, -9999, -9999};

  IOSSwitch() = default;

  // ---- Settings ----
  bool canButtonBeHeldDown = true;
  rt::Ref<rt::tk::BaseSprite> bgFront, bgBack;
  rt::Ref<rt::tk::SlicedSprite> handler;
  rt::Color bgBackOffColor{0.5f, 0.5f, 0.5f, 1.f};
  rt::Color bgBackOnColor{0.29803923f, 0.84313726f, 0.39215687f, 1.f};
  bool showOffScaleTween = true;
  bool useOnOverlay = false;
  float handlerMovingTweenSec = 0.2f;
  float handlerOffsetX = 0.1f;
  float handlerScaleTweenSec = 0.05f;
  rt::tk::Anchor anchorML = rt::tk::Anchor::MiddleLeft, anchorMR = rt::tk::Anchor::MiddleRight;

  // ---- State ----
  rt::Ref<rt::Camera> cam;
  rt::Vector3 handlerPos;
  rt::Vector2 handlerSmallSize, handlerWideSize;
  float handlerSmallPosX = 0.f, handlerWidePosX = 0.f;
  rt::Vector2 tweenStartingScale, tweenTargetScale;
  float tweenTimeElapsed = 0.f;
  float _handlerScaleTweenSec = 0.f;
  bool internalTweenInProgress = false;
  rt::Vector3 startTouchPos = OUTOFSCREEN_POS;
  rt::tw::TweenRef tweener;

  bool IsOn() const { return isOn_; }
  // Ignored while the knob slides, or when the value is the current one.
  void SetIsOn(bool value);
  bool isPressed() const { return isPressed_; }
  // A tap: flips and animates, even during a slide.
  void Switch();
  // Shows the state at once: the knob jumps to its end (so does every other switch sliding now).
  void InitWithOnState(bool enable);

  bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp_; }
  void InternalSetUseOnReleaseInsteadOfOnUp(bool state) { useOnReleaseInsteadOfOnUp_ = state; }

  void ButtonDown();
  void ButtonUp();
  SWITCH_STATE GetSwitchState();
  void TrackingTouchForSwitch();
  void AnimateSwitchHandler(bool on);
  void AnimateBgFrontToDownSize(bool state);
  rt::Routine ScaleTween();
  void FixHandlerColliderBounds();
  void InitData();
  // Builds the switch of the widgets atlas on `root` (the template "widgets/IOSSwitch").
  static void BuildDefault(rt::GameObject& root);

  void Awake() override { InitData(); }
  void Start() override { FindCamera(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { TrackingTouchForSwitch(); }

 private:
  void FindCamera();
  // Sets the knob to `to`, from its size now, over `seconds` (at once for 0 or less).
  void ResizeHandler(rt::Vector2 to, float seconds);
  void RestHandler();
  rt::tk::UIItem* HandlerItem() const;

  bool isOn_ = false;
  bool isPressed_ = false;
  bool useOnReleaseInsteadOfOnUp_ = true;
  rt::Ref<rt::tk::UIItem> subscribed_;
  int downId_ = 0, upId_ = 0;
  bool upIsRelease_ = false;
};
