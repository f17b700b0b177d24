// The fail and quit popups: the level's number, the music, the sounds in order, the closes, the retry
// video with its free bomb, and where the goal icons stand.
#include <gtest/gtest.h>

#include "engine/GameManager.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/PopupsFixture.h"
#include "app/hud/Mission.h"
#include "popups/level/FailPopupHandler.h"
#include "popups/level/QuitPopupHandler.h"
#include "popups/ready/ReadyRewards.h"
#include "services/ads/RewardVideoHandler.h"
#include "runtime/draw/Texture.h"

namespace {

// Opens the fail and quit popups over a controller for level 14 and checks what they show, which
// sounds they play and which result they close with. The fixture builds levels, controller and
// goal bar before a test calls Start, and a test then opens a popup, presses something and calls
// Settle before it reads the result. The video test also follows state that outlives the popup:
// the start items in GameManager and the pending bomb in ReadyRewards.
constexpr const char* kFail = "FailPopup";
constexpr const char* kQuit = "QuitPopup";

class FailQuitTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    MakeLevels(30);
    Data::Level* l = LevelAt(14);
    l->isSnowGame = true;
    l->isGetTypesGame = true;
    // Only index 3 holds a count, and 3 is also the number the JEWEL goal carries in the goal bar
    // below.
    l->numToGet = {0, 0, 0, 20, 0, 0};
    l->isCageGame = true;
    MakeController(l);
    MakeGoalBar({{GAME_MODE::SNOW, 0, 4}, {GAME_MODE::JEWEL, 3, 0}, {GAME_MODE::CAGE, 0, 2}});
    connectionError = AddStandIn("ConnectionErrorPopup");
    // The start items are static and outlive a test, so they are cleared here; otherwise a bomb
    // left by an earlier test could pass for one given by this one.
    GameManager::EquipItems(false, false, false, false);
  }
  FailInfo Lost(int level) { return FailInfo{LevelAt(level), 4200}; }
  // H is the popup's handler type and needs a missions list with Count and At. The popup must be
  // registered and carry an H, because neither pointer is checked.
  template <class H>
  std::vector<float> IconXs(const char* popup) {
    auto* h = Scene::FindRegisteredPopup(popup)->GetComponent<H>();
    std::vector<float> xs;
    for (int k = 0; k < h->missions.Count(); ++k) xs.push_back(h->missions.At(k)->transform()->localPosition().x);
    return xs;
  }
  StandInPopup* connectionError = nullptr;
};

TEST_F(FailQuitTest, LosingLevelFourteenNamesItStopsTheMusicAndPlaysFailThenPopup) {
  Start();
  QVSoundHelper::PlayBGM("play_bgm", 0, true, false);
  Step();
  // Empties the recorded sounds, so that index 0 below is the first sound after the popup is
  // opened.
  TakeSounds();
  Open(kFail, Lost(14));
  EXPECT_EQ(TextOf(kFail, "slide/form/title"), "LEVEL 14");
  EXPECT_FALSE(QVSoundHelper::IsPlaying("play_bgm"));
  std::vector<std::string> played = TakeSounds();
  // Stops the test before the indexing below if fewer than two sounds came; further sounds after
  // these two are allowed.
  ASSERT_GE(played.size(), 2u);
  EXPECT_EQ(played[0], "game_fail");
  EXPECT_EQ(played[1], "popup");
}

TEST_F(FailQuitTest, TheButtonsAndTheBackKeyCloseWithMapOrReplay) {
  struct Way {
    const char* what;
    std::function<void()> press;
    FAIL_RESULT expected;
  };
  const Way ways[] = {
      {"map button", [this] { Click(kFail, "slide/form/normalGameButtons/level"); }, FAIL_RESULT::CLOSE},
      {"retry button", [this] { Click(kFail, "slide/form/normalGameButtons/replay"); }, FAIL_RESULT::REPLAY},
      {"back key", [this] { Back(); }, FAIL_RESULT::CLOSE},
  };
  Start();
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    Open(kFail, Lost(3));
    w.press();
    Settle();
    // The fallback -1 is none of the expected results, so a popup that closes without a result
    // fails here.
    EXPECT_EQ(rt::AnyOr(result, static_cast<FAIL_RESULT>(-1)), w.expected);
  }
  // Checked after all three ways out: a plain replay equips nothing and leaves no bomb pending,
  // unlike the replay earned by a video.
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FALSE(ReadyRewards::PendingBomb());
}

TEST_F(FailQuitTest, TheRetryVideoIsOfferedWhenItLoadsAndWatchedItReplaysWithABomb) {
  // No video is loaded at first, so the first showing has the normal buttons and not the bonus
  // ones.
  AdVideos* video = UseVideo(false);
  Start();
  Open(kFail, Lost(5));
  EXPECT_TRUE(Active(kFail, "slide/form/normalGameButtons"));
  EXPECT_FALSE(Active(kFail, "slide/form/bonusGameButtons"));
  // The next showing, with a video loaded by then, offers it.
  Click(kFail, "slide/form/normalGameButtons/replay");
  Settle();
  video->Loaded();
  Open(kFail, Lost(5));
  EXPECT_FALSE(Active(kFail, "slide/form/normalGameButtons"));
  EXPECT_TRUE(Active(kFail, "slide/form/bonusGameButtons"));
  auto shot = Shot("FailPopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.61f, 0.35f, 0.84f, 1.f}, {0.2f, 0.6f, 0.6f, 0.2f})) << "the purple video button";
  EXPECT_TRUE(HasColourIn(*shot, {0.95f, 0.56f, 0.16f, 1.f}, {0.5f, 0.5f, 0.4f, 0.2f})) << "the orange retry button";

  EXPECT_EQ(Scene::FindRegisteredPopup(kFail)->GetComponent<RewardVideoHandler>()->ZoneName(), "retry");
  Click(kFail, "slide/form/bonusGameButtons/rewardVideo");
  // The video ends without its reward: the error popup enters once and the fail popup stays open,
  // so the same button can be pressed again below.
  video->Plays(false);
  Settle();
  EXPECT_EQ(connectionError->entered, 1);
  connectionError->Close();
  Settle();
  video->Loaded();
  // The loaded video is noticed by a repeated check and not at once, so time has to pass before
  // the button is pressed again.
  StepFor(1.6);
  Click(kFail, "slide/form/bonusGameButtons/rewardVideo");
  video->Plays(true);
  Settle();
  // The fallback is the opposite answer, so a missing result cannot pass as REPLAY.
  EXPECT_EQ(rt::AnyOr(result, FAIL_RESULT::CLOSE), FAIL_RESULT::REPLAY);
  // Slot 1 is the bomb. It is set both here and as pending, so that the ready popup can still hand
  // it over when it writes the start items anew.
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_TRUE(ReadyRewards::PendingBomb());
}

TEST_F(FailQuitTest, ThreeGoalsStandAtTheirPitchInBothPopups) {
  Start();
  Open(kFail, Lost(14));
  std::vector<float> fail = IconXs<FailPopupHandler>(kFail);
  ASSERT_EQ(fail.size(), 3u);
  // The row is centred on zero: with three icons at a pitch of 1.54 they stand at -1.54, 0 and
  // 1.54. The quit popup uses 1.68 for the same goals.
  EXPECT_NEAR(fail[0], -1.54f, 1e-4);
  EXPECT_NEAR(fail[1], 0.f, 1e-4);
  EXPECT_NEAR(fail[2], 1.54f, 1e-4);
  Back();
  Settle();
  Open(kQuit);
  std::vector<float> quit = IconXs<QuitPopupHandler>(kQuit);
  ASSERT_EQ(quit.size(), 3u);
  EXPECT_NEAR(quit[0], -1.68f, 1e-4);
  EXPECT_NEAR(quit[2], 1.68f, 1e-4);
  auto shot = Shot("QuitPopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.24f, 0.56f, 0.91f, 1.f}, {0.2f, 0.35f, 0.6f, 0.2f})) << "the blue cookie goal";
}

TEST_F(FailQuitTest, QuitResumesOnBackCloseAndResumeAndQuitsOnQuit) {
  struct Way {
    const char* what;
    std::function<void()> press;
    QUIT_RESULT expected;
  };
  const Way ways[] = {
      {"back key", [this] { Back(); }, QUIT_RESULT::RESUME},
      {"close", [this] { Click(kQuit, "slide/form/close"); }, QUIT_RESULT::RESUME},
      {"resume", [this] { Click(kQuit, "slide/form/resume"); }, QUIT_RESULT::RESUME},
      {"quit", [this] { Click(kQuit, "slide/form/quit"); }, QUIT_RESULT::QUIT},
  };
  Start();
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // Each round starts from a paused level, since the resume round leaves the state at PLAY and
    // would spoil the check for the round after it.
    gm->SetState(QKV_GAMESTATE::PLAY);
    gm->Pause();
    Open(kQuit);
    w.press();
    Settle();
    EXPECT_EQ(rt::AnyOr(result, static_cast<QUIT_RESULT>(-1)), w.expected);
    // Only the resume button resumes the level itself; the play screen resumes it on every RESUME.
    EXPECT_EQ(gm->State() == QKV_GAMESTATE::PLAY, std::string(w.what) == "resume");
  }
}

}  // namespace
