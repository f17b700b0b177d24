#include "screens/scene/PopupAnimation.h"

#include <random>

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/tween/Tweens.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// The engine's own random numbers, not the game's seeded ones: the slide direction is decoration.
std::minstd_rand& EngineRandom() {
  static std::minstd_rand random{std::random_device{}()};
  return random;
}

void Reseed() { EngineRandom().seed(std::random_device{}()); }
const bool kReset = rt::RegisterReset(rt::Layer::Screens, "PopupAnimation", &Reseed);

// Ends in the first frame in which the animation reported its end, or once the animation was replaced
// by a newer show or close of the same component, or the component is gone (the popup stack waits on
// this routine and must never wait for a report that cannot come).
rt::Routine WaitForReport(rt::Ref<PopupAnimation> owner, std::shared_ptr<bool> reported, std::shared_ptr<int> generation,
                          int mine) {
  while (!*reported && *generation == mine && owner) co_yield nullptr;
}

}  // namespace

void PopupAnimation::Awake() {
  if (cam && target) Measure();
}

void PopupAnimation::Measure() {
  screenSize_ = GetScreenSize();
  if (target) originalPos_ = target->localPosition();
  measured_ = true;
}

void PopupAnimation::EnsureMeasured() {
  if (!measured_) Measure();
}

rt::Vector2 PopupAnimation::GetScreenSize() const {
  rt::Camera* camera = cam.get();
  Debugger::Assert(camera != nullptr, "PopupAnimation.GetScreenSize : cam is null");
  if (!camera) return {};
  rt::Vector3 p1 = camera->ViewportToWorldPoint({1.f, 1.f, camera->nearClipPlane});
  rt::Vector3 p0 = camera->ViewportToWorldPoint({0.f, 0.f, camera->nearClipPlane});
  return rt::Vector2(p1 - p0);
}

rt::Vector3 PopupAnimation::GetRandomDestination() const {
  static const rt::Vector3 directions[4] = {rt::Vector3::up(), rt::Vector3::down(), rt::Vector3::left(), rt::Vector3::right()};
  int index = std::uniform_int_distribution<int>(0, 3)(EngineRandom());
  return directions[index] * (index < 2 ? screenSize_.y : screenSize_.x);
}

rt::Vector3 PopupAnimation::Offset(DIRECTION d, bool show) const {
  // The fixed directions use the view's height for the sideways moves too.
  const float h = screenSize_.y;
  switch (d) {
    case DIRECTION::UP: return rt::Vector3::up() * (show ? -h : h);
    case DIRECTION::DOWN: return rt::Vector3::down() * (show ? -h : h);
    case DIRECTION::LEFT: return rt::Vector3::left() * (show ? -h : h);
    case DIRECTION::RIGHT: return rt::Vector3::right() * (show ? -h : h);
    case DIRECTION::RANDOM: return GetRandomDestination();
    case DIRECTION::NONE: break;
  }
  return rt::Vector3::zero();
}

void PopupAnimation::AnimateShow(std::function<void()> onComplete) {
  ++*generation_;
  if (bg) bg->SetActive(true);
  rt::tw::Kill(GetInstanceID());
  EnsureMeasured();
  rt::Transform* panel = target.get();
  if (panel) panel->SetLocalPosition(originalPos_);
  if (showDirection == DIRECTION::NONE || !panel) {
    if (onComplete) onComplete();
    return;
  }
  rt::Ref<PopupAnimation> self = this;
  rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(GetInstanceID());
  // A "from" move: the panel jumps to the start, a position in its parent's space, and moves back.
  seq->Append(rt::tw::DOLocalMove(panel, Offset(showDirection, true), showDuration)
                  ->SetEase(showEase, 0.8f, AdjustedShowTime())
                  ->From());
  seq->AppendCallback([self, onComplete = std::move(onComplete)] {
    if (!self || !self->target) return;
    rt::Vector3 now = self->target->localPosition();
    if (rt::Vector3::Distance(now, self->originalPos_) > 0.1f * self->screenSize_.magnitude()) {
      rt::Log::Info("FIXME : PopupAnimation Wait 2 frame");
      if (onComplete) Pallomir::TaskManager::DoNextFrame(onComplete, 2);
      return;
    }
    if (onComplete) onComplete();
  });
}

void PopupAnimation::AnimateClose(std::function<void()> onComplete) {
  ++*generation_;
  if (bg) bg->SetActive(false);
  rt::tw::Kill(GetInstanceID());
  EnsureMeasured();
  rt::Transform* panel = target.get();
  if (closeDirection == DIRECTION::NONE || !panel) {
    if (onComplete) onComplete();
    return;
  }
  rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(GetInstanceID());
  seq->Append(rt::tw::DOLocalMove(panel, Offset(closeDirection, false), closeDuration)
                  ->SetEase(closeEase, 0.8f, AdjustedCloseTime()));
  seq->AppendCallback([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

rt::Routine PopupAnimation::CoShowAnimation() {
  auto reported = std::make_shared<bool>(false);
  AnimateShow([reported] { *reported = true; });
  return WaitForReport(this, reported, generation_, *generation_);
}

rt::Routine PopupAnimation::CoHideAnimation() {
  auto reported = std::make_shared<bool>(false);
  AnimateClose([reported] { *reported = true; });
  return WaitForReport(this, reported, generation_, *generation_);
}
