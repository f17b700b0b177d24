/*
 * Turns InputManager's touch events into a string of spot digits and looks it up in a shared map
 * on release. OnMouseDown starts the string, OnMouseDrag extends it and OnMouseUp runs the match.
 * A patternIndex of -1 marks a touch that began outside the spots, which the other two then
 * ignore.
 */
#include "app/input/InputPatternManager.h"

#include <cmath>

#include "app/input/InputManager.h"
#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"

using Pallomir::Diagnostics::Debugger;

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::App, "InputPatternManager", [] { InputPatternManager::map().clear(); });

// Cuts the range from -half to half into three equal bands; for half = 3 the borders are -1 and 1.
// Values outside the range fall into the outer bands.
int Third(float v, float half) { return v < -half / 3.f ? -1 : v < half / 3.f ? 0 : 1; }
}  // namespace

std::map<std::string, InputPatternManager::Action>& InputPatternManager::map() {
  static std::map<std::string, Action> m;
  return m;
}

void InputPatternManager::RegisterPattern(const std::string& pattern, Action callback) {
  Debugger::Assert(!pattern.empty(), "InputPatternManager.RegisterPattern : pattern is empty");
  Debugger::Assert(callback != nullptr, "InputPatternManager.RegisterPattern : callback is null");
  // Repeats the checks so that a bad argument stays out of the map even if Assert returns.
  if (pattern.empty() || !callback) return;
  map().emplace(pattern, std::move(callback));  // an existing registration stays
}

void InputPatternManager::UnRegisterPattern(const std::string& pattern, const Action& callback) {
  Debugger::Assert(!pattern.empty(), "InputPatternManager.UnRegisterPattern : pattern is empty");
  Debugger::Assert(callback != nullptr, "InputPatternManager.UnRegisterPattern : callback is null");
  auto it = map().find(pattern);
  // A caller whose registration was turned down as a duplicate cannot remove the first one.
  if (it != map().end() && it->second == callback) map().erase(it);
}

int InputPatternManager::PatternIndex(rt::Vector3 mousePosition) const {
  const rt::Camera* cam = viewCamera.get();
  if (!cam) return -1;
  rt::Vector3 world = cam->ScreenToWorldPoint({mousePosition.x, mousePosition.y, 0.f});
  rt::Vector3 origin = cam->transform()->position();
  const float x = world.x - origin.x, y = world.y - origin.y;
  const float h = cam->orthographicSize, w = h * cam->aspect();
  const int c = Third(x, w), r = Third(y, h);
  const float cx = static_cast<float>(c) * 2.f * w / 3.f, cy = static_cast<float>(r) * 2.f * h / 3.f;
  // With w = h = 3 the centres are 2 apart and the radius is 0.6. The point (2.3, -1.8) has c = 1,
  // r = -1 and lies 0.36 from (2, -2), so the result is 1 - 3 + 5 = 3.
  if (std::hypot(x - cx, y - cy) < (w + h) / 10.f) return c + 3 * r + 5;
  return -1;
}

void InputPatternManager::OnMouseDown(rt::Vector3 position) {
  patternIndex = PatternIndex(position);
  if (patternIndex != -1) pattern = std::to_string(patternIndex);
}

void InputPatternManager::OnMouseDrag(rt::Vector3 position) {
  if (patternIndex == -1) return;
  int index = PatternIndex(position);
  // Gaps between spots add nothing, and returning to the same spot adds no second digit: 1, gap,
  // 1, 2 gives "12".
  if (index != -1 && index != patternIndex) {
    patternIndex = index;
    pattern += std::to_string(index);
  }
}

void InputPatternManager::OnMouseUp(rt::Vector3 position) {
  if (patternIndex == -1 || PatternIndex(position) == -1) return;
  auto it = map().find(pattern);
  // The pointer was checked on registering but the function inside it was not; calling an empty
  // one would throw.
  if (it != map().end() && it->second && *it->second) (*it->second)();
}

void InputPatternManager::Start() {
  if (!viewCamera) viewCamera = rt::Camera::main();
  // The events are static and can outlive this object, so the handlers go through a reference they
  // can test.
  rt::Ref<InputPatternManager> self(this);
  downSub_ = InputManager::onMouseDown.Add([self](rt::Vector3 p) {
    if (self) self->OnMouseDown(p);
  });
  dragSub_ = InputManager::onMouseDrag.Add([self](rt::Vector3 p) {
    if (self) self->OnMouseDrag(p);
  });
  upSub_ = InputManager::onMouseUp.Add([self](rt::Vector3 p) {
    if (self) self->OnMouseUp(p);
  });
}

void InputPatternManager::OnDestroy() {
  InputManager::onMouseDown.Remove(downSub_);
  InputManager::onMouseDrag.Remove(dragSub_);
  InputManager::onMouseUp.Remove(upSub_);
}
