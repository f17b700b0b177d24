// The small popups in the game as the program builds it: the title screen's back key opens the exit
// question, drawn over the title with its green yes and red no where the player clicks; no closes it
// and the title stays; the update notice and the connection error open by name over the title; the world
// map's settings button opens the settings, whose switches flip under the mouse.
#include <gtest/gtest.h>

#include "app/GameFixture.h"
#include "framework/platform/TaffolinAlarm.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/tasks/TimerManager.h"

namespace {

class SmallPopupsInGameTest : public GameFixture {
 protected:
  // Pixels near the colour within `radius` of an Input point (from the bottom-left, as texture rows run).
  static int Near(const Shot& shot, rt::Vector2 at, rt::Color32 colour, int tolerance, int radius) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
      for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x)
        if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() &&
            Shot::Near(rt::Color32(shot.texture->GetPixel(x, y)), colour, tolerance))
          ++n;
    return n;
  }
};

TEST_F(SmallPopupsInGameTest, TheTitlesBackKeyAsksToLeaveAndNoKeepsTheGame) {
  PressEscape();
  Settle();
  ASSERT_EQ(CurrentPopupName(), "ExitPopup");
  Shot shot = Screenshot("ingame_ExitPopup");
  EXPECT_GT(shot.DistinctColours(), 40);
  EXPECT_GT(Near(shot, ScreenPoint(Find("ExitPopup", "btnQuit")), rt::Color32(67, 201, 76, 255), 40, 40), 300);
  EXPECT_GT(Near(shot, ScreenPoint(Find("ExitPopup", "btnClose")), rt::Color32(240, 83, 74, 255), 40, 40), 300);
  Click("ExitPopup", "btnClose");
  Frame();  // the release reaches the button in the frame after it
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
  EXPECT_EQ(CurrentSceneName(), "MainScene");
  EXPECT_FALSE(rt::Application::quitRequested());
}

TEST_F(SmallPopupsInGameTest, TheNamedNoticesOpenOverTheTitleAndCloseOnTheBackKey) {
  for (const char* popup : {"UpdatePopup", "ConnectionErrorPopup", "HowToPlayPopup", "SettingPopup"}) {
    SCOPED_TRACE(popup);
    ASSERT_TRUE(Scene::ShowPopup(popup));
    Settle();
    EXPECT_EQ(CurrentPopupName(), popup);
    EXPECT_FALSE(Screenshot(std::string("ingame_") + popup).IsOneColour());
    PressEscape();
    Settle();
    EXPECT_EQ(CurrentPopupName(), "");
  }
  EXPECT_EQ(CurrentSceneName(), "MainScene");
}

// Every popup that can open over the title dims it through its backdrop: the title's bottom corners,
// outside every panel, show at about 45 % of their brightness.
TEST_F(SmallPopupsInGameTest, EveryPopupOverTheTitleDimsIt) {
  const Shot title = Screenshot("ingame_title_undimmed");
  const rt::Vector2 corners[] = {{10.f, 10.f}, {static_cast<float>(title.width() - 10), 10.f}};
  for (const char* popup : {"ExitPopup", "UpdatePopup", "ConnectionErrorPopup", "HowToPlayPopup", "SettingPopup",
                            "StorePopup", "StarterPackPopup", "PausePopup", "DailySpinPopup", "Day7RewardPopup",
                            "SendFeedbackPopup", "HavingFunPopup", "RatePopup"}) {
    SCOPED_TRACE(popup);
    ASSERT_TRUE(Scene::ShowPopup(popup));
    Settle();
    ASSERT_EQ(CurrentPopupName(), popup);
    const Shot shot = Screenshot(std::string("ingame_dim_") + popup);
    for (rt::Vector2 at : corners) {
      const rt::Color32 was = title.Pixel(at), now = shot.Pixel(at);
      for (auto [before, after] : {std::pair{was.r, now.r}, std::pair{was.g, now.g}, std::pair{was.b, now.b}})
        EXPECT_NEAR(after, before * 0.45f, 12.f) << "at " << at.x << ", " << at.y;
    }
    for (int i = 0; i < 3 && !CurrentPopupName().empty(); ++i) {
      Scene::ClosePopup(CurrentPopupName());
      Settle();
    }
    ASSERT_EQ(CurrentPopupName(), "");
  }
}

TEST_F(SmallPopupsInGameTest, TheMapsSettingsButtonOpensTheSettingsWhereASwitchFlips) {
  // No daily gift waits, so the map opens with nothing over it.
  Pallomir::TimerManager::SetTimer("dailyRewardDate", rt::data::DateTime::Now().AddDays(1));
  Pallomir::TimerManager::SetTimer("COOKIE_DAILY_SPIN", rt::data::DateTime::Now().AddDays(1));
  Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  Settle();
  ASSERT_EQ(CurrentSceneName(), "WorldScene");
  ASSERT_EQ(CurrentPopupName(), "");
  Click("WorldOverlay", "btnSetting");
  Frame();
  Settle();
  ASSERT_EQ(CurrentPopupName(), "SettingPopup");
  const bool before = QVSoundHelper::EnableSFX();
  Click("SettingPopup", "handler");  // the first switch's knob: notifications
  Frame();
  Click(Find(Find("SettingPopup", "sfxRow"), "handler"));
  Frame();
  EXPECT_EQ(QVSoundHelper::EnableSFX(), !before);
  EXPECT_EQ(TaffolinAlarm::ReceiveAlarm(), false);
  Shot shot = Screenshot("ingame_map_SettingPopup");
  EXPECT_GT(shot.DistinctColours(), 40);
  Click("SettingPopup", "close");
  Frame();
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
  EXPECT_EQ(CurrentSceneName(), "WorldScene");
}

}  // namespace
