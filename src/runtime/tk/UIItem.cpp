/*
 * Carries one press through an item and then up its parent items: Press, UpdateTouch,
 * CurrentOverUIItem and Release each deal with the item itself, then call the same method on its
 * parentUIItem(). Two flags follow the press: isPressed_ falls as soon as the pointer leaves,
 * while engaged_ stays up until Release, so a press dragged away still ends with OnRelease but
 * gives no click. Callbacks may destroy the item, so these paths hold a Ref to it and test that
 * before going on.
 */
#include "runtime/tk/UIItem.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/UIManager.h"

namespace rt::tk {

UIItem* UIItem::parentUIItem() const {
  if (!isChildOfAnotherUIItem) return nullptr;
  // Starts above this object and skips ancestors without a UIItem, so the result need not be the
  // direct transform parent.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* item = t->gameObject()->GetComponent<UIItem>()) return item;
  return nullptr;
}

bool UIItem::IsChildOf(const UIItem* other) const {
  if (!other) return false;
  for (const UIItem* p = parentUIItem(); p; p = p->parentUIItem())
    if (p == other) return true;
  return false;
}

void UIItem::Send(const std::string& method) {
  GameObject* target = sendMessageTarget.get();
  if (!target || method.empty()) return;
  target->SendMessage(method, Any(this), SendMessageOptions::RequireReceiver);
}

bool UIItem::Press(Vector2 screenPosition, UIItem* sentFromChild) {
  // Returns before the parent is told, so a repeated press goes no further up.
  if (isPressed_) return false;
  touchPosition_ = screenPosition;
  Ref<UIItem> self(this);
  // An item that fails this test stays unpressed but still hands the press up, and the result is
  // still true.
  if ((registerPressFromChildren || !sentFromChild) && isActiveAndEnabled()) {
    isPressed_ = true;
    engaged_ = true;
    GrowCollider();
    OnDown.Invoke(this);
    if (self) Send(SendMessageOnDownMethodName);
  }
  if (self)
    if (UIItem* parent = parentUIItem()) parent->Press(screenPosition, this);
  return true;
}

void UIItem::UpdateTouch(Vector2 screenPosition) {
  touchPosition_ = screenPosition;
  if (UIItem* parent = parentUIItem()) parent->UpdateTouch(screenPosition);
}

void UIItem::CurrentOverUIItem(UIItem* over) {
  if (over == this) return;
  Ref<UIItem> self(this);
  if (isPressed_) {
    // With buttons A and B in a pressed scroll area, sliding from A to B exits A but leaves the
    // area pressed.
    if (over && over->IsChildOf(this)) return;
    Exit();
  }
  if (self)
    if (UIItem* parent = parentUIItem()) parent->CurrentOverUIItem(over);
}

void UIItem::Exit() {
  if (!isPressed_) return;
  isPressed_ = false;
  RestoreCollider();
  Ref<UIItem> self(this);
  OnUp.Invoke(this);
  if (self) Send(SendMessageOnUpMethodName);
}

void UIItem::Release() {
  Ref<UIItem> self(this);
  // Copied and cleared before the callbacks, so a Release called from inside one cannot report
  // OnRelease twice.
  bool took = engaged_;
  engaged_ = false;
  if (isPressed_) {
    isPressed_ = false;
    RestoreCollider();
    OnUp.Invoke(this);
    if (self) Send(SendMessageOnUpMethodName);
    if (self) OnClick.Invoke(this);
    if (self) Send(SendMessageOnClickMethodName);
  }
  if (self && took) {
    OnRelease.Invoke(this);
    if (self) Send(SendMessageOnReleaseMethodName);
  }
  if (self)
    if (UIItem* parent = parentUIItem()) parent->Release();
}

void UIItem::SimulateClick() {
  if (isPressed_ || !isActiveAndEnabled()) return;
  Ref<UIItem> self(this);
  OnDown.Invoke(this);
  if (self) Send(SendMessageOnDownMethodName);
  if (self) OnUp.Invoke(this);
  if (self) Send(SendMessageOnUpMethodName);
  if (self) OnClick.Invoke(this);
  if (self) Send(SendMessageOnClickMethodName);
  if (self) OnRelease.Invoke(this);
  if (self) Send(SendMessageOnReleaseMethodName);
}

void UIItem::HoverOver(UIItem* sentFromChild) {
  (void)sentFromChild;
  if (isHoverEnabled && !hovered_) {
    hovered_ = true;
    OnHoverOver.Invoke(this);
  }
  if (UIItem* parent = parentUIItem()) parent->HoverOver(this);
}

void UIItem::HoverOut(UIItem* sentFromChild) {
  (void)sentFromChild;
  if (hovered_) {
    hovered_ = false;
    OnHoverOut.Invoke(this);
  }
  if (UIItem* parent = parentUIItem()) parent->HoverOut(this);
}

void UIItem::GrowCollider() {
  if (!isHoverEnabled || colliderGrown_) return;
  auto* box = GetComponent<BoxCollider>();
  if (!box) return;
  float grow = UIManager::Instance() ? UIManager::Instance()->buttonExpandThreshold() : 0.f;
  if (!(grow > 0.f)) return;
  savedCenter_ = box->center;
  savedSize_ = box->size;
  // The threshold is a world length: in the collider's own units it depends on the object's scale.
  Vector3 s = transform()->lossyScale();
  // Doubled because half goes to each side: grow 0.1 at scale 0.5 adds 0.4 local units, which is
  // 0.2 in the world. A scale near zero adds nothing, which avoids a huge quotient.
  float gx = std::fabs(s.x) > 1e-6f ? 2.f * grow / std::fabs(s.x) : 0.f;
  float gy = std::fabs(s.y) > 1e-6f ? 2.f * grow / std::fabs(s.y) : 0.f;
  box->size = {std::fabs(savedSize_.x) + gx, std::fabs(savedSize_.y) + gy, savedSize_.z};
  colliderGrown_ = true;
}

void UIItem::RestoreCollider() {
  if (!colliderGrown_) return;
  colliderGrown_ = false;
  if (auto* box = GetComponent<BoxCollider>()) {
    box->center = savedCenter_;
    box->size = savedSize_;
  }
}

void UIItem::OnEnable() { UIManager::Instance(); }

void UIItem::OnDisable() {
  // A disabled item lets go silently; the manager drops it at the next frame.
  isPressed_ = false;
  engaged_ = false;
  hovered_ = false;
  RestoreCollider();
}

}  // namespace rt::tk
