#pragma once
// A global input layer nothing in the game listens to (the screens take touches through the toolkit and
// the back key through the screen manager): the first touch as down, press, drag and up events with its
// position, and the back key at most once per 0.6 s, on Android only.
#include "framework/tasks/SingletonComponent.h"
#include "runtime/Math.h"
#include "runtime/tk/UIItem.h"

class InputManager : public Pallomir::SingletonComponent<InputManager> {
  RT_COMPONENT(InputManager, Pallomir::SingletonComponent<InputManager>, "InputManager")

 public:
  InputManager() = default;

  // Screen positions (pixels from the bottom-left, z = 0).
  static inline rt::tk::UIEvent<rt::Vector3> onMouseDown, onMousePress, onMouseDrag, onMouseUp;
  static inline rt::tk::UIEvent<> onEscape;
  static inline float timeEscapeInterval = 0.6f;

  bool buttonDown = false;
  rt::Vector3 mousePosition;
  float timeEscape = 0.f;

  bool CheckAndroidEscapeKeyState() const;
  void ResetAndroidEscapeKeyState();
  void UpdateMouseProcess();
  void UpdateKeyProcess();
  void Update() override;
};
