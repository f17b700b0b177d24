// Maps the window's SDL events onto the input queue. The only input file that sees SDL.
#include <SDL.h>

#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/platform/Window.h"

namespace rt::detail {
namespace {

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back key arrives as AC_BACK
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// SDL gives window pixels from the top-left; the game reads screen pixels from the bottom-left.
Vector2 FromWindow(int x, int y) {
  int ww = Window::width(), wh = Window::height();
  float sx = ww > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(ww) : 1.f;
  float sy = wh > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(wh) : 1.f;
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// Touch coordinates are normalised 0..1 from the top-left.
Vector2 FromTouch(float x, float y) {
  return {x * static_cast<float>(Screen::width()), (1.f - y) * static_cast<float>(Screen::height())};
}

void OnEvent(const void* raw) {
  const auto& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches already reach button 0 through the primary touch; SDL's copies would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      if (int b = MapButton(e.button.button); b >= 0)
        Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.x, e.button.y));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Input::InjectMouseMove(FromWindow(e.motion.x, e.motion.y));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // Finger ids are 64-bit in SDL; the game's are small integers, stable while the finger is down.
      Input::InjectTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, FromTouch(e.tfinger.x, e.tfinger.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // Precise values carry the fractions of touchpads; "flipped" devices report the other way round.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      Input::InjectMouseScroll({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
      return;
    }
    case SDL_TEXTINPUT:
      // SDL splits long input into several events, each on a character boundary.
      Input::InjectText(e.text.text);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
      return;
    default: return;
  }
}

}  // namespace

void InstallSdlInput() { Window::AddEventListener(OnEvent); }

void SetSdlTextInput(bool active) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // headless: nothing to switch
  if (active) {
    SDL_StartTextInput();
    return;
  }
  // Desktop SDL keeps text input on from the start, and stopping it there would also stop the text
  // that code outside text fields reads; only a screen keyboard is put away.
  if (SDL_HasScreenKeyboardSupport() == SDL_TRUE) SDL_StopTextInput();
}

bool SdlDeliversText() { return Window::IsOpen(); }

}  // namespace rt::detail
