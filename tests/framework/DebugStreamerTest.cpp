/*
 * Feeds messages to the on-screen log one frame at a time and checks which lines its text object
 * shows. The streamer picks a changed message up from a static string, keeps the newest lines up
 * to its limit and mirrors them into a separate text object that it owns while enabled.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/diagnostics/DebugStreamer.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"

using Pallomir::DebugStreamer;

namespace {

class DebugStreamerTest : public FrameworkTest {
 protected:
  void TearDown() override {
    // The message is static, so it would otherwise still be there for the next test's streamer.
    DebugStreamer::message.clear();
    FrameworkTest::TearDown();
  }
  static void Show(std::string text) {
    // The frame is needed for the streamer to notice the new text. Two calls without one would
    // leave just the second message.
    DebugStreamer::message.swap(text);
    Frame();
  }
};

TEST_F(DebugStreamerTest, ShowsTheLastMessagesOldestFirst) {
  // Set before the streamer is created, as the width of the text area follows from it: 500 less 10
  // is 490.
  rt::Screen::SetSize(500, 1000);
  auto* streamer = rt::GameObject::CreateWith<DebugStreamer>("Streamer")->GetComponent<DebugStreamer>();
  streamer->numberOfLines = 2;
  rt::Ref<rt::GameObject> textObject = rt::GameObject::Find("Debug Streamer");
  ASSERT_TRUE(textObject);
  EXPECT_EQ(streamer->textObject()->area.width, 490.f);
  EXPECT_EQ(streamer->textObject()->style.alignment, rt::TextAnchor::LowerLeft);

  Show("a");
  Show("a");  // unchanged: nothing new
  Show("b");
  EXPECT_EQ(streamer->displayText(), "a\nb");
  Show("c");
  EXPECT_EQ(streamer->displayText(), "b\nc");
  streamer->showLineMovement = true;
  Show("d");
  // The movement mark is added to the newest line, and "c" stays unmarked.
  EXPECT_EQ(streamer->displayText(), "c\nd\t/");
  EXPECT_EQ(streamer->textObject()->text, streamer->displayText());

  streamer->anchorAt = rt::TextAnchor::UpperRight;
  streamer->pixelOffset = 10;
  Frame();
  EXPECT_EQ(streamer->textObject()->style.alignment, rt::TextAnchor::UpperRight);
  EXPECT_EQ(streamer->textObject()->area.x, 10.f);

  streamer->SetEnabled(false);
  Frame();
  EXPECT_FALSE(textObject) << "the text object is destroyed with the streamer's disable";
}

}  // namespace
