#pragma once
// The daily spin's button on the world overlay: "Spin!" (and touchable) when a spin is due, otherwise the
// time left until the next one (and not touchable); a tap opens "DailySpinPopup". It counts again after
// every spin.
#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace rt {
class BoxCollider;
namespace tk {
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class DailySpinTimer : public rt::Behaviour {
  RT_COMPONENT(DailySpinTimer, rt::Behaviour, "DailySpinTimer")

 public:
  DailySpinTimer() = default;
  rt::Ref<rt::tk::TextMesh> nextSpinTimer;
  rt::Ref<rt::BoxCollider> collider;

  static bool IsShowDailySpin();
  void OnClickDailySpin(rt::tk::UIItem* item);
  void OnCompleteSpin();
  rt::Routine CoCountdown();

  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Coroutine countdown_;
  int completeSub_ = 0;
};
