/*
 * Drives the button with a coroutine that rewrites the label once a second and ends when the spin
 * is due. Because it ends, OnCompleteSpin has to start a new one after a spin. OnEnable subscribes
 * to that event and starts the countdown; OnDisable undoes both.
 */
#include "app/world/DailySpinTimer.h"

#include "app/records/DailyRewardState.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/tasks/Timer.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(DailySpinTimer, {"OnClickDailySpin", &DailySpinTimer::OnClickDailySpin});

bool DailySpinTimer::IsShowDailySpin() { return DailySpinState::IsShowDailySpin(); }

void DailySpinTimer::OnClickDailySpin(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ShowPopup("DailySpinPopup", {}, {});
}

void DailySpinTimer::OnEnable() {
  rt::Ref<DailySpinTimer> self(this);
  completeSub_ = DailySpinState::OnCompleteSpin.Add([self] {
    if (self) self->OnCompleteSpin();
  });
  countdown_ = StartCoroutine(CoCountdown());
}

void DailySpinTimer::OnDisable() {
  DailySpinState::OnCompleteSpin.Remove(completeSub_);
  completeSub_ = 0;
  StopCoroutine(countdown_);
}

void DailySpinTimer::OnCompleteSpin() {
  // The old countdown is stopped first, so two of them do not write the same label.
  StopCoroutine(countdown_);
  countdown_ = StartCoroutine(CoCountdown());
}

rt::Routine DailySpinTimer::CoCountdown() {
  // Taps stay off until the loop finds the spin due.
  if (collider) collider->SetEnabled(false);
  std::shared_ptr<Pallomir::Timer> timer = DailyTimers::Get(DailySpinState::SPIN_KEY);
  for (;;) {
    // A missing timer counts as due, so the button then offers a spin at once.
    if (!timer || timer->IsDone()) {
      if (nextSpinTimer) {
        nextSpinTimer->SetText("Spin!");
        nextSpinTimer->Commit();
      }
      if (collider) collider->SetEnabled(true);
      co_return;
    }
    if (nextSpinTimer) {
      nextSpinTimer->SetText(DailyTimers::Display(timer->Span()));
      nextSpinTimer->Commit();
    }
    co_yield rt::WaitForSeconds{1.f};
  }
}
