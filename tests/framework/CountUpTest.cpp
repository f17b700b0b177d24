/*
 * Drives the number count-up of two label kinds, the toolkit's text mesh and the runtime's own
 * text renderer, by stepping frames by hand and reading the shown text back. A count-up test sets
 * a starting text, calls IncreaseNumberWithAnimation, then advances time, so the label itself is
 * both the source of the start value and the result. TrimToNumber turns the shown text back into a
 * number for values in mid-flight. The last test stands apart and checks the pixel-to-world length
 * against a toolkit camera.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/util/QVTool.h"
#include "framework/util/SpriteTextMeshEx.h"
#include "framework/util/TextMeshEx.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

using Pallomir::SpriteTextMeshEx;

namespace {

class CountUpTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    label = rt::GameObject::Create("CoinLabel")->AddComponent<rt::tk::TextMesh>();
  }
  void TearDown() override {
    // Runs before the base teardown, so a count-up that a test left running does not outlive its
    // world.
    rt::tw::KillAll();
    FrameworkTest::TearDown();
  }
  rt::tk::TextMesh* label = nullptr;
};

TEST_F(CountUpTest, CountsFromTheShownNumberToTheGoal) {
  label->SetText("1,250");
  SpriteTextMeshEx::IncreaseNumberWithAnimation(label, 1500, 0.5f);
  EXPECT_EQ(label->text(), "1,250");  // nothing written before the first update
  // 0.3 of the 0.5 seconds have passed, so the value lies strictly between both ends. No exact
  // number is pinned, which leaves the easing free to change.
  Frames(3, 0.1);
  int midway = SpriteTextMeshEx::TrimToNumber(label);
  EXPECT_GT(midway, 1250);
  EXPECT_LT(midway, 1500);
  // Brings the total to 0.8 seconds, past the duration, so the goal itself must be shown.
  Frames(5, 0.1);
  EXPECT_EQ(label->text(), "1,500");
  EXPECT_FALSE(label->needsCommit());  // committed with every value
}

TEST_F(CountUpTest, ASecondCountUpGoesOnFromWhereTheFirstStood) {
  label->SetText("0");
  SpriteTextMeshEx::IncreaseNumberWithAnimation(label, 1000, 1.f);
  Frames(5, 0.1);
  int shown = SpriteTextMeshEx::TrimToNumber(label);
  ASSERT_GT(shown, 0);
  // The formatter gets the number already grouped, which is why the goal ends as "x2,000".
  SpriteTextMeshEx::IncreaseNumberWithAnimation(label, 2000, 1.f, [](const std::string& s) { return "x" + s; });
  // Starting again writes nothing at once: the label still shows the value that the new count-up
  // takes as its start.
  EXPECT_EQ(SpriteTextMeshEx::TrimToNumber(label), shown);
  Frame(0.1);
  EXPECT_GE(SpriteTextMeshEx::TrimToNumber(label), shown);
  Frames(12, 0.1);
  EXPECT_EQ(label->text(), "x2,000");
  EXPECT_EQ(rt::tw::ActiveCount(), 0);
}

TEST_F(CountUpTest, ALabelWithoutDigitsStartsFromZero) {
  label->SetText("coins");
  rt::LogCapture log;
  SpriteTextMeshEx::IncreaseNumberWithAnimation(label, 40, 0.2f);
  // The failed parse is logged once, when the start value is read, and 0 is used in its place.
  EXPECT_EQ(log.Count(rt::LogType::Error, "Error : TrimToNumber"), 1);
  Frames(4, 0.1);
  EXPECT_EQ(label->text(), "40");
  SpriteTextMeshEx::IncreaseNumberWithAnimation(nullptr, 1, 1.f);
  EXPECT_EQ(log.Count(rt::LogType::Error, "SpriteTextMeshEx.IncreaseNumberWithAnimation : no text mesh"), 1);
}

TEST_F(CountUpTest, ADestroyedLabelEndsItsCountUpQuietly) {
  label->SetText("10");
  SpriteTextMeshEx::IncreaseNumberWithAnimation(label, 100, 1.f);
  Frame(0.1);
  // Destroys the label at once while about 0.9 seconds of its count-up remain, so the pointer must
  // not be used after this.
  rt::DestroyImmediate(label->gameObject());
  // Captured from here on, so that just the orphaned count-up could write a line. The 12 frames
  // run past its whole duration.
  rt::LogCapture log;
  Frames(12, 0.1);
  EXPECT_TRUE(log.Lines().empty());
}

// The same count-up on the engine's own text component.
TEST_F(CountUpTest, TheEnginesTextCountsUpAndASecondCountUpGoesOnFromWhereTheFirstStood) {
  auto* text = rt::GameObject::Create("ScoreLabel")->AddComponent<rt::TextRenderer>();
  text->text = "1,250";
  Pallomir::TextMeshEx::IncreaseNumberWithAnimation(text, 1500, 0.5f);
  EXPECT_EQ(text->text, "1,250");  // nothing written before the first update
  Frames(8, 0.1);
  EXPECT_EQ(text->text, "1,500");

  Pallomir::TextMeshEx::IncreaseNumberWithAnimation(text, 3500, 1.f);
  Frames(5, 0.1);
  int shown = Pallomir::TextMeshEx::TrimToNumber(text);
  ASSERT_GT(shown, 1500);
  ASSERT_LT(shown, 3500);
  Pallomir::TextMeshEx::IncreaseNumberWithAnimation(text, 4000, 1.f, [](const std::string& t) { return t + " pts"; });
  EXPECT_EQ(Pallomir::TextMeshEx::TrimToNumber(text), shown) << "the first stops where it stood";
  Frames(12, 0.1);
  EXPECT_EQ(text->text, "4,000 pts");
  EXPECT_EQ(rt::tw::ActiveCount(), 0);

  rt::LogCapture log;
  Pallomir::TextMeshEx::IncreaseNumberWithAnimation(nullptr, 1, 1.f);
  EXPECT_EQ(log.Count(rt::LogType::Error, "TextMeshEx.IncreaseNumberWithAnimation : no text mesh"), 1);
}

TEST_F(CountUpTest, PixelsToWorldFollowTheToolkitCameraWhenThereIsOne) {
  rt::Screen::SetSize(640, 960);
  auto* go = rt::GameObject::Create("UICam");
  auto* camera = go->AddComponent<rt::Camera>();
  auto* toolkit = go->AddComponent<rt::tk::Camera>();
  toolkit->UpdateCameraMatrix();
  // The world height seen by the toolkit camera divided by the pixel height is the length of one
  // pixel. The camera matrix is updated first because the extents are read straight after it.
  float expected = toolkit->ScreenExtents().height / static_cast<float>(camera->pixelHeight());
  EXPECT_FLOAT_EQ(QVCommon::QVTool::ConvertPixelToWorldLength(camera, 1.f), expected);
}

}  // namespace
