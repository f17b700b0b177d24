// A window the user makes wider than high is a landscape screen, and the observer follows it.
#include <SDL.h>

#include <cstdlib>

#include "WidgetFixture.h"
#include "runtime/platform/Window.h"
#include "screens/layout/OrientationObserver.h"

namespace {

class OrientationWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // The dummy driver has to be chosen before this call, since SDL reads the variable when its
    // video part starts. The result is kept for the test to assert on.
    opened = rt::Window::Open("test", 400, 600, error);
  }
  void TearDown() override {
    rt::Window::Close();
    WidgetTest::TearDown();
  }
  // Setting the size only changes SDL's window; pumping the events is what carries the new size to
  // rt::Screen.
  static void Resize(int w, int h) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(rt::Window::NativeHandle()), w, h);
    rt::Window::PumpEvents();
  }
  bool opened = false;
};

TEST_F(OrientationWindowTest, ResizingTheWindowTurnsTheLayout) {
  ASSERT_TRUE(opened) << "SDL's dummy video driver gives a window without a display";
  EXPECT_EQ(rt::Screen::orientation(), rt::ScreenOrientation::Portrait) << "a window higher than wide";
  rt::tk::Camera* cam = ToolkitCamera();
  rt::GameObject::CreateWith<OrientationObserver>("Observer");
  int reports = 0;
  OrientationObserver::onChange.AddListener([&](rt::ScreenOrientation) { ++reports; });

  Resize(800, 400);
  EXPECT_EQ(rt::Screen::width(), 800);
  EXPECT_EQ(rt::Screen::orientation(), rt::ScreenOrientation::LandscapeLeft);
  // Enough frames for the observer to take up the change, see the matching shape and report it
  // once.
  Frames(3);
  EXPECT_EQ(OrientationObserver::Orientation(), rt::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(cam->NativeResolution(), rt::Vector2(960, 640));
  EXPECT_EQ(reports, 1);

  // The same observer must follow the way back too, which brings the count to two.
  Resize(500, 700);
  Frames(3);
  EXPECT_EQ(OrientationObserver::Orientation(), rt::ScreenOrientation::Portrait);
  EXPECT_EQ(cam->NativeResolution(), rt::Vector2(640, 960));
  EXPECT_EQ(reports, 2);
}

}  // namespace
