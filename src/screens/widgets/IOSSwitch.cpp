/*
 * Keeps an on/off state and shows it by a sliding knob, a coloured plate and a shrinking front
 * plate. Down and up events change the knob's width, while the state flips either by the Switch
 * message or by Update, which follows the pointer during a press. Both ways lead to
 * AnimateSwitchHandler, whose completion puts the knob at rest at its new end. InitData must
 * measure the parts first, because the later steps use its sizes and positions.
 */
#include "screens/widgets/IOSSwitch.h"

#include <cmath>

#include "framework/diagnostics/Debugger.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Renderer.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/UIManager.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"

using rt::Vector2;
using rt::Vector3;

RT_MESSAGES(IOSSwitch, {"Switch", &IOSSwitch::Switch});


void IOSSwitch::BuildDefault(rt::GameObject& root) {
  auto atlas = rt::tk::SpriteCollection::Load("widgets");
  auto* sw = root.AddComponent<IOSSwitch>();
  auto* back = rt::GameObject::Create("bgBack", root.transform())->AddComponent<rt::tk::Sprite>();
  back->SetSprite(atlas, "switch_back");
  back->SetColor(sw->bgBackOffColor);
  rt::GameObject* frontObject = rt::GameObject::Create("bgFront", root.transform());
  frontObject->transform()->SetLocalPosition({0, 0, -0.05f});
  auto* front = frontObject->AddComponent<rt::tk::Sprite>();
  front->SetSprite(atlas, "switch_front");
  rt::GameObject* knobObject = rt::GameObject::Create("handler", root.transform());
  auto* knob = knobObject->AddComponent<rt::tk::SlicedSprite>();
  knob->SetSprite(atlas, "switch_knob");
  const rt::tk::SpriteDefinition* def = knob->CurrentSprite();
  const Vector2 knobSize = def ? def->untrimmedSize() : Vector2(0.6f, 0.6f);
  // untrimmedSize is divided by the texel size to give dimensions in texels. For example, 0.6
  // units at 0.01 per texel give 60.
  knob->SetDimensions(def ? Vector2(knobSize.x / def->texelSize.x, knobSize.y / def->texelSize.y) : Vector2(60, 60));
  knob->SetAnchor(sw->anchorML);
  // Off: the knob's left edge handlerOffsetX in from the plate's left end (the plate is two knobs wide).
  knobObject->transform()->SetLocalPosition({-(knobSize.x - sw->handlerOffsetX), 0, -0.1f});
  knobObject->AddComponent<rt::BoxCollider>()->size = {knobSize.x, knobSize.y, 0.2f};
  auto* item = knobObject->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = &root;
  item->SendMessageOnClickMethodName = "Switch";
  sw->bgBack = back;
  sw->bgFront = front;
  sw->handler = knob;
  sw->uiItem = item;
}

rt::tk::UIItem* IOSSwitch::HandlerItem() const { return handler ? handler->GetComponent<rt::tk::UIItem>() : nullptr; }

void IOSSwitch::InitData() {
  if (!handler || !bgBack) return;
  const float a = Scene::GetRenderBound(handler->gameObject()).size().x;
  const float b = Scene::GetRenderBound(bgBack->gameObject()).size().x;
  handlerPos = handler->transform()->localPosition();
  // While it slides on, the knob may still be widened and is anchored at its left edge, so it
  // stops short of the end. With a knob of 0.6, a plate of 1.2 and an offset of 0.1, the wide
  // position is -0.2 and the resting one 0.5. A knob 1.2 times as wide, 0.72, then has its right
  // edge at 0.52, close to the 0.5 where the right anchor takes over.
  handlerWidePosX = b - 2.f * a - 2.f * std::fabs(handlerOffsetX);
  handlerSmallPosX = b - a - handlerOffsetX;
  if (bgFront) bgFront->gameObject()->SetActive(showOffScaleTween);
  handlerSmallSize = handler->dimensions();
  handlerWideSize = {handlerSmallSize.x * 1.2f, handlerSmallSize.y};
  tweenTargetScale = tweenStartingScale = handlerSmallSize;
}

void IOSSwitch::FindCamera() {
  if (useOnOverlay) {
    rt::Camera* overlay = Scene::TopOverlayCamera();
    Pallomir::Diagnostics::Debugger::Assert(overlay != nullptr, "You don't have Overlay Camera.");
    cam = overlay;
    return;
  }
  // A popup's camera goes before the scene's, and the later choices are tried only while none has
  // been found.
  if (Scene::CurrentPopup()) cam = Scene::PopupCamera();
  else if (Scene::CurrentScene()) cam = Scene::SceneCamera();
  // Outside the screen manager (a switch of a tool screen, a test): the camera that draws it.
  if (!cam) cam = Scene::FindCameraForObject(gameObject());
  if (!cam) cam = rt::Camera::main();
}

void IOSSwitch::OnEnable() {
  if (rt::tk::UIItem* item = uiItem.get()) {
    subscribed_ = item;
    rt::Ref<IOSSwitch> self(this);
    downId_ = item->OnDown.Add([self](rt::tk::UIItem*) {
      if (self) self->ButtonDown();
    });
    // Kept for OnDisable, as the setting can change in between. upId_ stays 0 when no up handler
    // is added, and OnDisable then removes none.
    upIsRelease_ = useOnReleaseInsteadOfOnUp_;
    if (canButtonBeHeldDown) {
      auto up = [self](rt::tk::UIItem*) {
        if (self) self->ButtonUp();
      };
      upId_ = upIsRelease_ ? item->OnRelease.Add(up) : item->OnUp.Add(up);
    }
  }
  tweenTimeElapsed = 0.f;
  // ResizeHandler starts its coroutine only while this is false, so a value left true would block
  // later resizes.
  internalTweenInProgress = false;
  if (handler) handler->SetDimensions(handlerSmallSize);
}

void IOSSwitch::OnDisable() {
  if (rt::tk::UIItem* item = subscribed_.get()) {
    item->OnDown.Remove(downId_);
    if (upId_) (upIsRelease_ ? item->OnRelease : item->OnUp).Remove(upId_);
  }
  subscribed_ = nullptr;
  downId_ = upId_ = 0;
}

void IOSSwitch::SetIsOn(bool value) {
  // A drag calls this from Update while pressed, so a flip ignored during a slide is taken up once
  // the slide ends, if the pointer is still across the centre.
  if (rt::tw::Tween* t = tweener.get(); t && t->IsPlaying()) return;
  if (value == isOn_) return;
  isOn_ = value;
  AnimateSwitchHandler(value);
}

void IOSSwitch::Switch() {
  isOn_ = !isOn_;
  AnimateSwitchHandler(isOn_);
}

void IOSSwitch::InitWithOnState(bool enable) {
  // Without the inverted state SetIsOn would see an equal value and start no slide.
  isOn_ = !enable;
  SetIsOn(enable);
  AnimateBgFrontToDownSize(enable);
  // Of this switch's tweens only the knob's slide carries this id, so the plate's colour and the
  // front plate's scale still run over their 0.15 and 0.3 seconds.
  rt::tw::Complete(kTweenId);
}

void IOSSwitch::ResizeHandler(Vector2 to, float seconds) {
  if (!handler) return;
  if (seconds <= 0.f) {
    handler->SetDimensions(to);
    return;
  }
  tweenStartingScale = handler->dimensions();
  tweenTargetScale = to;
  tweenTimeElapsed = 0.f;
  _handlerScaleTweenSec = seconds;
  // A running resize takes the new start and target; only one runs at a time.
  if (!internalTweenInProgress) {
    internalTweenInProgress = true;
    StartCoroutine(ScaleTween());
  }
}

void IOSSwitch::ButtonDown() {
  isPressed_ = true;
  _handlerScaleTweenSec = handlerScaleTweenSec;
  if (handler) {
    if (_handlerScaleTweenSec <= 0.f) {
      handler->SetDimensions(handlerWideSize);
    } else {
      // Starts narrow on each press, even if the last release is still narrowing the knob.
      handler->SetDimensions(handlerSmallSize);
      ResizeHandler(handlerWideSize, _handlerScaleTweenSec);
    }
  }
  AnimateBgFrontToDownSize(true);
}

void IOSSwitch::RestHandler() {
  if (!handler) return;
  handler->SetAnchor(isOn_ ? anchorMR : anchorML);
  handler->transform()->SetLocalPosition({isOn_ ? handlerSmallPosX : -handlerSmallPosX, handlerPos.y, handlerPos.z});
}

void IOSSwitch::ButtonUp() {
  isPressed_ = false;
  // The marker makes GetSwitchState record a new drag start on the next press.
  startTouchPos = OUTOFSCREEN_POS;
  FixHandlerColliderBounds();
  // Undoes the null target set by GetSwitchState after a drag, so later taps send Switch again.
  if (rt::tk::UIItem* item = HandlerItem()) item->sendMessageTarget = gameObject();
  // Narrowing takes eight times as long as widening, 0.4 against 0.05 seconds by default.
  _handlerScaleTweenSec = handlerScaleTweenSec * SCALE_UP_TWEEN_MULTIPLE;
  if (_handlerScaleTweenSec <= 0.f) {
    if (handler) handler->SetDimensions(handlerSmallSize);
    RestHandler();
  } else {
    ResizeHandler(handlerSmallSize, _handlerScaleTweenSec);
  }
  // When on, the front plate stays shrunk, as ButtonDown left it.
  if (!isOn_) AnimateBgFrontToDownSize(false);
}

rt::Routine IOSSwitch::ScaleTween() {
  while (tweenTimeElapsed < _handlerScaleTweenSec) {
    if (handler) handler->SetDimensions(Vector2::Lerp(tweenStartingScale, tweenTargetScale, tweenTimeElapsed / _handlerScaleTweenSec));
    co_yield rt::NextFrame{};
    tweenTimeElapsed += rt::tk::UITime::deltaTime();
  }
  if (handler) handler->SetDimensions(tweenTargetScale);
  // Cleared before the call below, which could otherwise not start the next coroutine.
  internalTweenInProgress = false;
  // A switch that is not held narrows again at once after widening (and stops once narrow).
  if (!canButtonBeHeldDown && !(tweenTargetScale == handlerSmallSize)) ResizeHandler(handlerSmallSize, _handlerScaleTweenSec);
}

void IOSSwitch::TrackingTouchForSwitch() {
  if (!isPressed_) return;
  SWITCH_STATE s = GetSwitchState();
  if (isOn_ && s == SWITCH_STATE::OFF) SetIsOn(false);
  else if (!isOn_ && s == SWITCH_STATE::ON) SetIsOn(true);
}

IOSSwitch::SWITCH_STATE IOSSwitch::GetSwitchState() {
  if (!cam) FindCamera();
  rt::Camera* camera = cam.get();
  if (!camera || !camera->HasArea()) return SWITCH_STATE::NOTHING;
  Vector3 p = camera->ScreenToWorldPoint(rt::Input::mousePosition());
  // The first call of a press only records the point. From a start at x -0.4 with the centre at 0,
  // a pointer at -0.05 has moved 0.35 and gives OFF, while one at 0.05 gives ON.
  if (startTouchPos == OUTOFSCREEN_POS) startTouchPos = p;
  if (std::fabs(p.x - startTouchPos.x) <= kDragToFlip) return SWITCH_STATE::NOTHING;
  const float centre = transform()->position().x;
  SWITCH_STATE s = p.x > centre ? SWITCH_STATE::ON : p.x < centre ? SWITCH_STATE::OFF : SWITCH_STATE::NOTHING;
  // After a drag the release must not also count as a tap.
  if (s != SWITCH_STATE::NOTHING)
    if (rt::tk::UIItem* item = HandlerItem()) item->sendMessageTarget = nullptr;
  return s;
}

void IOSSwitch::AnimateSwitchHandler(bool on) {
  if (handler) {
    rt::Ref<IOSSwitch> self(this);
    tweener = rt::tw::DOLocalMove(handler->transform(), {on ? handlerWidePosX : -handlerWidePosX, handlerPos.y, handlerPos.z},
                                  handlerMovingTweenSec)
                  ->SetEase(rt::tw::Ease::InOutQuad)
                  ->SetId(kTweenId)
                  ->OnStart([self] {
                    if (self) self->FixHandlerColliderBounds();
                  })
                  ->OnComplete([self, on] {
                    if (!self || !self->handler) return;
                    self->handler->SetAnchor(on ? self->anchorMR : self->anchorML);
                    self->handler->transform()->SetLocalPosition(
                        {on ? self->handlerSmallPosX : -self->handlerSmallPosX, self->handlerPos.y, self->handlerPos.z});
                    self->FixHandlerColliderBounds();
                  });
  }
  if (bgBack) rt::tw::DOColor(bgBack.get(), on ? bgBackOnColor : bgBackOffColor, ANIMATION_SEC)->SetEase(rt::tw::Ease::InOutQuad);
}

void IOSSwitch::AnimateBgFrontToDownSize(bool state) {
  if (!showOffScaleTween || !bgFront) return;
  rt::tw::DOScale(bgFront->transform(), state ? 0.f : 1.f, 0.3f)->SetEase(rt::tw::Ease::OutQuad);
}

void IOSSwitch::FixHandlerColliderBounds() {
  if (!handler) return;
  auto* box = handler->GetComponent<rt::BoxCollider>();
  auto* renderer = handler->GetComponent<rt::Renderer>();
  if (!box || !renderer) return;
  // The anchor shifts the picture against the knob's own position, so a knob 0.6 wide has its
  // centre at 0.3 with the left anchor and at -0.3 with the right one. The collider centre has to
  // follow for presses to hit the visible knob.
  box->center = renderer->bounds().center - handler->transform()->position();
}
