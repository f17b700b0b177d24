// The shared fixture itself: the game starts on the title screen, a click reaches a button through its
// member's camera, and a screenshot shows the screen.
#include "app/GameFixture.h"

namespace {

class GameFixtureTest : public GameFixture {};

TEST_F(GameFixtureTest, TheGameStartsOnTheTitleScreenAndAScreenshotShowsIt) {
  EXPECT_EQ(CurrentSceneName(), "MainScene");
  ASSERT_NE(Find("MainScene", "btnStart"), nullptr);
  Shot shot = Screenshot("fixture_title");
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 640);
  EXPECT_FALSE(shot.IsOneColour());
}

}  // namespace
