// Typed text and the mouse wheel in the input queue.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "RuntimeFixture.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"

namespace {

using rt::Input;
using rt::KeyCode;
using rt::Vector2;

class InputTextTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(640, 960);
  }
};

TEST_F(InputTextTest, TypedTextArrivesOnceInOrderWithWholeCharacters) {
  Input::InjectText("a");
  Input::InjectText("\xC3\xB1\xE2\x82\xAC");  // ñ€
  Input::InjectText("\xF0\x9D\x84\x9E!");     // 𝄞!
  EXPECT_EQ(Input::inputString(), "") << "nothing before the frame applies it";
  Frame();
  EXPECT_EQ(Input::inputString(), "a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E!");
  Frame();
  EXPECT_EQ(Input::inputString(), "") << "text belongs to one frame";
  EXPECT_EQ(Input::pendingEventCount(), 0);

  // From another thread (an automation server), too.
  Input::EnsureInstalled();
  std::thread server([] {
    for (int i = 0; i < 3; ++i) Input::InjectText(std::to_string(i));
  });
  server.join();
  Frame();
  EXPECT_EQ(Input::inputString(), "012");
}

TEST_F(InputTextTest, TextKeepsItsPlaceBehindAKeyThatHasToWait) {
  // The second Escape change waits a frame, so the text typed after it does too; text before it does not.
  Input::InjectText("a");
  Input::InjectKey(KeyCode::Escape, true);
  Input::InjectKey(KeyCode::Escape, false);
  Input::InjectText("b");
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::inputString(), "a");
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_EQ(Input::inputString(), "b");
}

TEST_F(InputTextTest, WheelTurnsOfAFrameAddUp) {
  Input::InjectMouseScroll({0, 1});
  Input::InjectMouseMove({10, 10});
  Input::InjectMouseScroll({0, 2});
  Input::InjectMouseScroll({0.5f, -0.25f});
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 2.75f));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTextTest, BadTextAndWheelDeltasAreDroppedWhole) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  rt::LogCapture log;
  const char* bad[] = {
      "\xFF",                 // never a UTF-8 byte
      "ok\xC3",               // cut in the middle of a character
      "\xC0\xAF",             // an overlong "/"
      "\xED\xA0\x80",         // a UTF-16 surrogate
      "\xF4\x90\x80\x80",     // past U+10FFFF
      "a\x80z",               // a stray continuation byte
  };
  for (const char* t : bad) Input::InjectText(t);
  Input::InjectText("");
  Input::InjectText("fine");
  Input::InjectMouseScroll({nan, 1});
  Input::InjectMouseScroll({0, inf});
  Input::InjectMouseScroll({0, -inf});
  Input::InjectMouseScroll({0, 3});
  Frame();
  EXPECT_EQ(Input::inputString(), "fine");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Input.InjectText"), static_cast<int>(std::size(bad)));

  // Two finite turns whose sum is not: the second is dropped instead of making the frame's delta infinite.
  Input::InjectMouseScroll({0, FLT_MAX});
  Input::InjectMouseScroll({0, FLT_MAX});
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, FLT_MAX));
  Frame();
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

TEST_F(InputTextTest, TextAndWheelQueuedWhileUnfocusedAreDropped) {
  rt::Application::Focus(false);
  Input::InjectText("lost");
  Input::InjectMouseScroll({0, 1});
  Frame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  rt::Application::Focus(true);
  Frame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

TEST_F(InputTextTest, TextEntryIsSwitchedWithoutAWindowAndForgottenByAFreshWorld) {
  EXPECT_FALSE(Input::platformTextInput()) << "headless: keys are the only typing";
  EXPECT_FALSE(Input::textInputActive());
  Input::SetTextInputActive(true);
  EXPECT_TRUE(Input::textInputActive());
  rt::LogCapture log;
  std::thread other([] { Input::SetTextInputActive(false); });
  other.join();
  EXPECT_TRUE(Input::textInputActive()) << "only the main thread switches it";
  EXPECT_EQ(log.Count(rt::LogType::Error, "Input.SetTextInputActive"), 1);
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Runtime, "Input"));
  EXPECT_FALSE(Input::textInputActive());
}

}  // namespace
