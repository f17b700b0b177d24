#pragma once
// Mouse, touches and keys as the game reads them during a frame. Everything arrives through one event
// queue, fed by the window (SDL) or by injection (tests, the automation server); the queue is applied
// at the start of each frame (FramePhase::Input), so what a frame sees stays fixed while it runs.
//
// Order the game can rely on: each mouse button, finger and key changes at most once per frame. A
// press and a release of the same button queued for one frame show up in two frames (down, then up),
// never as both at once; moves of one pointer within a frame are merged into its last position.
// The primary touch (the first finger down while no other is) also drives mouse button 0 and the mouse
// position, so code that reads the mouse works on touch screens.
//
// Bad input is dropped, never left half-applied: moves and releases of fingers or buttons that are not
// down, presses outside the screen or at positions that are not finite numbers, a second press of a
// finger that is already down. A release at a bad position is kept (at the last good position) so
// nothing stays pressed. While the application is unfocused or paused, everything held is let go (touches
// are canceled) and queued events are dropped.
//
// Typed text and the mouse wheel are not buttons: every text and wheel event that a frame applies adds
// to that frame's inputString() and mouseScrollDelta(); they keep their place in the queue, so text
// typed after a key that has to wait a frame waits with it. Text that is not valid UTF-8 and wheel
// deltas that are not finite numbers are dropped whole.
#include <string>
#include <vector>

#include "runtime/Math.h"

namespace rt {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels from the bottom-left of the screen
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0.f;  // seconds since the touch last changed
  int tapCount = 1;
};

// The keys the game and the tools read. Escape is also Android's back key.
enum class KeyCode {
  None = 0,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  Delete,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;  // left, right, middle
  static constexpr int kMaxTouches = 10;

  // Mouse buttons: 0 left (or the primary touch), 1 right, 2 middle.
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // held (including the frame it went down)
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vector3 mousePosition();              // pixels from the bottom-left, z = 0

  static int touchCount();
  // The touch at that index in this frame's list (finger-down order); a neutral touch with finger id
  // -1 and a logged error for an index out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // Whether more than one finger is followed; when off, only the first finger down is seen.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // The text typed this frame (UTF-8, in typing order); empty when nothing was typed. Keys that edit
  // (Backspace, Return) are keys, not text.
  static const std::string& inputString();
  // The wheel's movement this frame in notches: y > 0 turned away from the user, x > 0 to the right.
  static Vector2 mouseScrollDelta();

  // Text entry on the platform: while active, the window delivers typed text (a phone shows its
  // keyboard). The event system turns it on while a text field has focus. Main thread only.
  static void SetTextInputActive(bool active);
  static bool textInputActive();
  // Whether typed text comes from the window (SDL's text input). When it does not (headless, tests,
  // injectors that only press keys), text fields also type the letter, digit and space keys themselves.
  static bool platformTextInput();

  // ---- The one way in: the window and injectors queue events; the next frame applies them. Safe to
  // call from any thread (an automation server's listener); the frame takes what arrived by its start.
  static void InjectMouseButton(int button, bool down, Vector2 position);
  static void InjectMouseMove(Vector2 position);
  // Began, Moved, Ended or Canceled (Stationary is not an event and is ignored).
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void InjectKey(KeyCode key, bool down);
  // Typed text, UTF-8; text that is empty or not valid UTF-8 is dropped (and logged).
  static void InjectText(std::string utf8);
  // Wheel movement in notches (see mouseScrollDelta); a delta that is not finite is dropped.
  static void InjectMouseScroll(Vector2 delta);
  // Convenience for tests and the automation server: a whole tap of the primary pointer (press now,
  // release one frame later) at a screen point.
  static void InjectTap(Vector2 position);

  // Events waiting for the next frame.
  static int pendingEventCount();
  // (rt::ResetAll forgets every pressed button, touch, key and queued event; the runtime also does this
  // on its own when the frame count starts again.)

  // Installs the frame hook and the window listener; every entry point calls it on the main thread
  // (colliders and the UI manager do at their first use), so game code never needs to. Events injected
  // from another thread wait until it is installed. Safe to call again.
  static void EnsureInstalled();
};

namespace detail {
// The SDL side, kept out of the public header so the game never sees SDL: the event listener, text
// entry on or off (nothing without a window), and whether the window is the source of typed text.
void InstallSdlInput();
void SetSdlTextInput(bool active);
bool SdlDeliversText();
}  // namespace detail

}  // namespace rt
