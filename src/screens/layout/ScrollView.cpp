/*
 * Turns pointer input into movement of itemRoot and snaps it to one item. Update passes a press,
 * the frames it is held and its release to the three OnMouseButton methods. The press stores where
 * pointer and content started, the held frames move the content relative to that and pick
 * targetIndex, and the release chooses between currentIndex and targetIndex. Every snap goes
 * through SetScrollIndex, which makes both indices equal again and reports the end, at once or
 * when its tween completes.
 */
#include "screens/layout/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/tween/Tweens.h"

using rt::Vector3;

void ScrollView::Awake() {
  rt::Transform* root = itemRoot ? itemRoot->transform() : nullptr;
  if (root && root->parent() != transform()) rt::Log::Warning("Item Root's Parent must be ScrollView!!!");
  if (root && !(root->localScale() == Vector3(1, 1, 1))) rt::Log::Warning("Item Root's local scale must be one!!!");
  for (auto& item : items)
    if (item && (!root || item->transform()->parent() != root))
      rt::Log::Warning("Scroll Items Root's Parent must be ItemRoot!!!");
  if (!viewCamera) viewCamera = rt::Camera::main();
  // The rest place of the content, to which each snap position is relative; it has to be taken
  // before Start makes the first snap.
  if (root) initPosition = root->localPosition();
}

rt::GameObject* ScrollView::Item(int i) const {
  return i >= 0 && i < Count() ? items[static_cast<size_t>(i)].get() : nullptr;
}

Vector3 ScrollView::ItemLocal(int i) const {
  rt::GameObject* item = Item(i);
  return item ? item->transform()->localPosition() : Vector3::zero();
}

void ScrollView::Send(const std::string& message, const Callback& callback) {
  if (targetObject && !message.empty()) targetObject->SendMessage(message, gameObject());
  if (callback) callback(this);
}

void ScrollView::ScrollEnd() { Send(messageScrollEnd, onScrollEnd); }

void ScrollView::Update() {
  rt::Camera* cam = viewCamera.get();
  auto* collider = GetComponent<rt::Collider>();
  if (rt::Time::timeScale() == 0.f || rt::Time::deltaTime() == 0.f) return;
  if (!cam || !cam->gameObject()->activeInHierarchy() || !cam->enabled()) return;
  if (!collider || !collider->enabled()) return;
  if (rt::Input::GetMouseButtonDown(0) && !buttonDown) {
    buttonDown = true;
    OnMouseButtonDown();
  }
  // The frame of the release is left out, so OnMouseButtonUp judges the drag by the last position
  // stored while the button was held.
  if (rt::Input::GetMouseButton(0) && !rt::Input::GetMouseButtonUp(0) && buttonDown) OnMouseButtonPress();
  if (rt::Input::GetMouseButtonUp(0) && buttonDown) {
    buttonDown = false;
    OnMouseButtonUp();
  }
}

bool ScrollView::PointerOnView() const {
  rt::Camera* cam = viewCamera.get();
  auto* own = GetComponent<rt::Collider>();
  if (!cam || !own || !cam->HasArea()) return false;
  rt::RaycastHit hit;
  return rt::Physics::Raycast(cam->ScreenPointToRay(rt::Input::mousePosition()), hit) && hit.collider == own;
}

// Uses viewCamera unchecked: callers must have had a true answer from PointerOnView, which tests
// the camera.
Vector3 ScrollView::PointerWorld() const { return viewCamera->ScreenToWorldPoint(rt::Input::mousePosition()); }

void ScrollView::OnMouseButtonDown() {
  if (!PointerOnView() || !itemRoot) return;
  // A running settle ends now (and reports its end) before the new drag takes over.
  rt::tw::Complete(itemRoot->transform());
  marginLock = true;
  downPosition = PointerWorld();
  rootPosition = itemRoot->transform()->localPosition();
  Send(messageScrollBegin, onScrollBegin);
}

void ScrollView::OnMouseButtonPress() {
  if (!PointerOnView() || !itemRoot) return;
  currentPosition = PointerWorld();
  Vector3 D = (currentPosition - downPosition) * scrollSensitivity;
  D.z = 0.f;
  if (D == Vector3::zero()) return;
  const float dragLength = D.magnitude();
  // The scroll event goes out once, when the drag first exceeds the margin. After that the content
  // also follows when the finger comes back inside the margin.
  if (dragLength > margin) {
    if (marginLock) Send(messageScroll, onScroll);
    marginLock = false;
  } else if (marginLock) {
    return;
  }
  const int count = Count();
  if (count == 0) return;
  currentIndex = std::min(count - 1, currentIndex);
  const Vector3 C = ItemLocal(currentIndex);
  const Vector3 unitD = D.normalized();
  if (count >= 2) {
    if (currentIndex <= 0) {
      targetIndex = 1;
    } else if (currentIndex == count - 1) {
      targetIndex = count - 2;
    } else {
      // The content moves against the direction of the item it brings in, so the right neighbour
      // is the one whose direction cancels the drag. Dragging left with the next item on the right
      // gives (1,0) + (-1,0) = 0 for b and length 2 for a, so the next item wins.
      Vector3 a = (ItemLocal(currentIndex - 1) - C).normalized() + unitD;
      Vector3 b = (ItemLocal(currentIndex + 1) - C).normalized() + unitD;
      targetIndex = b.sqrMagnitude() <= a.sqrMagnitude() ? currentIndex + 1 : currentIndex - 1;
    }
  }
  // With a single item there is no neighbour to aim at: the default axis is turned against the
  // drag, which makes f negative and gives the damped pull below.
  Vector3 A(defaultDirection.x, defaultDirection.y, 0.f);
  if (Vector3::Dot(A, D) > 0.f) A = -A;
  if (targetIndex != currentIndex) A = C - ItemLocal(targetIndex);
  const Vector3 unitA = A.normalized();
  float f = Vector3::Dot(unitA, unitD);
  // More than 60 degrees off the axis: not a drag along the list.
  if (std::fabs(f) < 0.5f) return;
  // A pull away from the neighbour, as at either end of the list, moves the content only half as
  // far.
  if (f < 0.f) f *= 0.5f;
  rt::Transform* root = itemRoot->transform();
  root->SetLocalPosition(rootPosition + unitA * (f * dragLength));
  // The drag has covered more than the gap: the neighbour becomes current and the drag is measured
  // anew from here, so one long drag can pass several items.
  if (f > 0.f && A.sqrMagnitude() < D.sqrMagnitude()) {
    SetScrollIndex(targetIndex, 0.f);
    downPosition = currentPosition;
    rootPosition = root->localPosition();
  }
}

void ScrollView::OnMouseButtonUp() {
  if (Count() == 0 || !itemRoot) return;
  const Vector3 S = ItemLocal(currentIndex) - ItemLocal(targetIndex);
  const Vector3 D = (currentPosition - downPosition) * scrollSensitivity;
  int chosen = currentIndex;
  // S is the way the content travels to bring the target in. With a rate of 0.25 and a gap of 4, a
  // drag of more than 1 in that direction moves on; anything else bounces back.
  if (Vector3::Dot(S, D) > 0.f && D.magnitude() > S.magnitude() * bounceBackRate) chosen = targetIndex;
  float time = 0.f;
  if (bounceBackSpeed > 0.f) {
    // The distance from the content's present place to where the chosen item rests. Time grows
    // with its square root: 4 units at speed 1 take 2 seconds.
    Vector3 rest = itemRoot->transform()->localPosition() - initPosition + ItemLocal(chosen);
    time = std::sqrt(rest.magnitude()) / bounceBackSpeed;
  }
  SetScrollIndex(chosen, time);
}

void ScrollView::SetScrollIndex(int index, float time) {
  rt::Transform* root = itemRoot ? itemRoot->transform() : nullptr;
  if (root) rt::tw::Complete(root);
  // Only the upper end is limited. An empty list gives -1, for which Item returns null, so nothing
  // moves.
  const int i = std::min(Count() - 1, index);
  if (i != currentIndex) Send(messageScroll, onScroll);
  currentIndex = targetIndex = i;
  rt::GameObject* item = Item(i);
  if (!item || !root) return;
  // Root minus item does not depend on how far the content is scrolled. An item 3 to the right of
  // the root gives x = -3 from initPosition, provided the parents are neither scaled nor rotated.
  Vector3 p = root->position() - item->transform()->position() + initPosition +
              (haveExpendSlot ? Vector3(0, -2, 0) : Vector3::zero());
  // As authored: a snap right of the origin, past the first item (or far up), sits one unit higher.
  if (p.x >= 0.f && (i >= 1 || p.y > 10.f)) p.y += 1.f;
  if (time <= 0.f) {
    root->SetLocalPosition(p);
    ScrollEnd();
    return;
  }
  rt::Ref<ScrollView> self(this);
  rt::tw::DOLocalMove(root, p, time)->SetEase(rt::tw::Ease::InOutCubic)->OnComplete([self] {
    if (self) self->ScrollEnd();
  });
}
