/*
 * Polls touch and key state once per update and passes it on as static events. The instance's
 * buttonDown and mousePosition carry a touch from one frame to the next, and timeEscape spaces out
 * the back key.
 */
#include "app/input/InputManager.h"

#include "runtime/Application.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/input/Input.h"

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::App, "InputManager", [] {
  InputManager::onMouseDown.Clear();
  InputManager::onMousePress.Clear();
  InputManager::onMouseDrag.Clear();
  InputManager::onMouseUp.Clear();
  InputManager::onEscape.Clear();
  InputManager::timeEscapeInterval = 0.6f;
});

rt::Vector3 FirstTouch() {
  rt::Vector2 p = rt::Input::GetTouch(0).position;
  return {p.x, p.y, 0.f};
}
}  // namespace

void InputManager::Update() {
  // While time is stopped, neither touches nor the back key are reported.
  if (rt::Time::timeScale() <= 0.f) return;
  UpdateMouseProcess();
  UpdateKeyProcess();
}

void InputManager::UpdateMouseProcess() {
  if (rt::Input::touchCount() <= 0) return;
  const rt::Vector3 prev = mousePosition;
  if (rt::Input::GetMouseButtonDown(0) && !buttonDown) {
    buttonDown = true;
    mousePosition = FirstTouch();
    onMouseDown.Invoke(mousePosition);
  }
  if (rt::Input::GetMouseButtonUp(0) && buttonDown) {
    buttonDown = false;
    mousePosition = FirstTouch();
    onMouseUp.Invoke(mousePosition);
  }
  if (rt::Input::GetMouseButton(0) && buttonDown) {
    // Press gets the position of the frame before, drag the new one. A finger held still sends
    // presses but no drags.
    onMousePress.Invoke(mousePosition);
    mousePosition = FirstTouch();
    if (prev != rt::Input::mousePosition()) onMouseDrag.Invoke(mousePosition);
  }
}

void InputManager::UpdateKeyProcess() {
  if (!CheckAndroidEscapeKeyState()) return;
  timeEscape = rt::Time::time();
  onEscape.Invoke();
}

bool InputManager::CheckAndroidEscapeKeyState() const {
  if (rt::Application::platform() != rt::RuntimePlatform::Android) return false;
  // With the interval at 0.6, a key accepted at 5.0 s blocks one at 5.4 s but not one at 5.7 s.
  return rt::Input::GetKeyUp(rt::KeyCode::Escape) && rt::Time::time() - timeEscape > timeEscapeInterval;
}

void InputManager::ResetAndroidEscapeKeyState() { timeEscape = rt::Time::time(); }
