/*
 * Moves an object down and up in an endless tween that starts on enable and is killed on disable.
 */
#include "screens/widgets/HandIndicator.h"

#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

void HandIndicator::Awake() {
  originalPos = transform()->localPosition();
  targetPos = originalPos + rt::Vector3(0, -1, 0);
}

void HandIndicator::OnEnable() {
  showing_ = true;
  // A disable may have stopped it midway, so it starts from the top again.
  transform()->SetLocalPosition(originalPos);
  rt::tw::DOLocalMove(transform(), targetPos, 0.3f)
      ->SetEase(rt::tw::Ease::OutCirc)
      ->SetLoops(-1, rt::tw::LoopType::Yoyo)
      ->SetId(transform()->GetInstanceID());
}

void HandIndicator::OnDisable() {
  rt::tw::Kill(transform()->GetInstanceID());
  showing_ = false;
}
