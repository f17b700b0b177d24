// The exit question: the back key on the title screen opens it, "No" and the back key close it, and
// "Yes" ends the program with the preferences saved.
#include <filesystem>

#include "app/GameFixture.h"
#include "popups/small/ExitPopupHandler.h"

namespace {

class ExitPopupTest : public GameFixture {
 protected:
  void BeforeStart() override {
    folder = std::filesystem::temp_directory_path() / ("nib-exit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(rt::Prefs::Open(folder.string()));
  }
  void TearDown() override {
    GameFixture::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(ExitPopupTest, TheBackKeyAsksAndNoOrTheBackKeyAgainCloseTheQuestion) {
  PressEscape();
  Settle();
  ASSERT_EQ(CurrentPopupName(), "ExitPopup");
  Shot shot = Screenshot("exit_popup");
  EXPECT_FALSE(shot.IsOneColour());
  // The cream panel in the middle, the green yes and the red no on it.
  EXPECT_GT(shot.Count(rt::Color32(255, 246, 230, 255), 30, Shot::Around({320.f, 560.f}, 20)), 100);
  EXPECT_GT(shot.Count(rt::Color32(67, 201, 76, 255), 40, Shot::Around(ScreenPoint(Find("ExitPopup", "btnQuit")), 20)), 50);
  EXPECT_GT(shot.Count(rt::Color32(240, 83, 74, 255), 40, Shot::Around(ScreenPoint(Find("ExitPopup", "btnClose")), 20)), 50);
  Click("ExitPopup", "btnClose");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
  EXPECT_FALSE(rt::Application::quitRequested());
  PressEscape();
  Settle();
  ASSERT_EQ(CurrentPopupName(), "ExitPopup");
  PressEscape();
  Settle();
  EXPECT_EQ(CurrentPopupName(), "") << "the back key closes the question";
  EXPECT_EQ(CurrentSceneName(), "MainScene");
}

TEST_F(ExitPopupTest, YesEndsTheProgramWithThePreferencesSaved) {
  rt::Prefs::SetInt("exit.test", 7);  // set, not yet saved
  PressEscape();
  Settle();
  ASSERT_EQ(CurrentPopupName(), "ExitPopup");
  Click("ExitPopup", "btnQuit");
  EXPECT_TRUE(rt::Application::quitRequested());
  // What the store holds on disk now: reopening reads the file.
  ASSERT_TRUE(rt::Prefs::Open(folder.string()));
  EXPECT_EQ(rt::Prefs::GetInt("exit.test"), 7);
}

}  // namespace
