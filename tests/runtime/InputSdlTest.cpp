// Raw SDL events through a real (dummy-driver) window reach rt::Input as game code reads them.
#include <SDL.h>

#include <cstdlib>

#include "RuntimeFixture.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/platform/Window.h"

namespace {

using rt::Input;
using rt::KeyCode;

// The window and Screen get the same 200 by 400 size, so window and screen positions differ only
// in the direction of y.
class InputSdlTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // SDL reads the driver variable when video starts, so it has to be set before the window
    // opens.
    opened = rt::Window::Open("test", 200, 400, error);
    rt::Screen::SetSize(200, 400);
    Input::EnsureInstalled();
  }
  void TearDown() override {
    rt::Window::Close();
    // Screen's size is set through a static call and doesn't end with the window, so it goes back
    // to 640 by 960 here.
    rt::Screen::SetSize(640, 960);
    RuntimeTest::TearDown();
  }
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    Push(e);
  }
  // Both steps are needed: PumpEvents carries SDL's queue over to Input, and the frame then makes
  // those events readable through the getters.
  static void Pump() {
    rt::Window::PumpEvents();
    Frame();
  }
  bool opened = false;
};

TEST_F(InputSdlTest, BackAndEscapeKeysMouseButtonsAndText) {
  ASSERT_TRUE(opened) << "SDL's dummy video driver gives a window without a display";
  Key(SDLK_AC_BACK, true);
  Pump();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "Android's back key reads as Escape";
  Key(SDLK_AC_BACK, false);
  Pump();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 50;
  down.button.y = 100;  // window pixels from the top-left
  Push(down);
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 50.f);
  // y flips against the window height: 400 - 100 = 300, while x stays 50.
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 300.f) << "screen pixels count from the bottom-left";

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");
  Push(text);
  Pump();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");

  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_ESCAPE;
  // Escape was released earlier in this test, so only this flag tells the event from a new press.
  repeat.key.repeat = 1;
  Push(repeat);
  Pump();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "key repeats are not new presses";
}

}  // namespace
