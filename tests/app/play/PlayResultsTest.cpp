// What an attempt's end writes: the level, theme and player records, the booster unlocks, the streaks,
// and the analytics events with their texts.
#include <cmath>

#include "PlayFixture.h"
#include "engine/QKVRelay.h"
#include "framework/platform/Profile.h"
#include "runtime/data/DateTime.h"

namespace playtest {
namespace {

// Each helper plays one attempt through to the map with the popups' default results, so a test can
// read what was recorded once the attempt is completely over.
class PlayResultsTest : public PlayTest {
 protected:
  void Win(int grade, std::int64_t score) {
    // The score must be in place before End, because ending the level is what records it.
    GM()->SetScore(score);
    End(GAMEOVER_REASON::NONE, true, grade);
    RunUntil([this] { return !world->entries.empty(); });
  }
  // Two defaults carry this to the map: CLOSE declines the continue, then CLOSE leaves the fail
  // popup.
  void Lose() {
    End(GAMEOVER_REASON::MOVE);
    RunUntil([this] { return !world->entries.empty(); });
  }
  void Again(Data::Level* level) {
    // Win and Lose wait for a non-empty list, so an entry left from the attempt before would end
    // their wait too early.
    world->entries.clear();
    Play(level);
  }
};

TEST_F(PlayResultsTest, AFirstClearWithTwoStarsAfterThreeFailuresIsRecordedAndResetsTheFailCount) {
  Data::Level* level = LevelAt(0, 2);
  int cleared = 0;
  QKVRelay::OnClearedLevel.Add([&cleared](Data::Level*) { ++cleared; });
  for (int fail = 0; fail < 3; ++fail) {
    Again(level);
    Lose();
  }
  EXPECT_EQ(level->StraightFailCount(), 3);
  EXPECT_EQ(Tree()->StraightWinCount(), 0);
  Again(level);
  Win(2, 2500);
  EXPECT_TRUE(level->record().Cleared);
  EXPECT_EQ(level->record().Grade, 2);
  EXPECT_EQ(level->record().Score, 2500);
  EXPECT_EQ(cleared, 1);
  const auto clear = services->Named("ClearState");
  ASSERT_EQ(clear.size(), 1u);
  // The event carries the three failures although the level's own count reads 0 just below: the
  // number is taken before the clear resets it.
  EXPECT_EQ(clear[0].values[3], "0,3") << "no booster used; the fails before this first clear";
  EXPECT_EQ(clear[0].values[1], "2500");
  EXPECT_EQ(level->StraightFailCount(), 0);
  EXPECT_EQ(Tree()->StraightWinCount(), 1);
  EXPECT_EQ(Tree()->gameData->record().TotalClearedLevelCount, 0) << "levels 1 and 2 are not cleared: none counts in a row";
  ASSERT_EQ(services->Named("RemainMove").size(), 1u);
  EXPECT_EQ(services->Named("Score")[0].values, (std::vector<std::string>{"2500", "Stage_3"}));
  // Stored: the level's record and the player record with its streak.
  EXPECT_EQ(fs->records[level->key], R"({"Grade":2,"Score":2500,"Cleared":true,"StraightFailCount":0})");

  // A later clear with one star keeps the two, and the cleared-level event is not fired again.
  Again(level);
  // Both the grade and the score are lower than the stored ones, 1 against 2 and 900 against 2500,
  // so neither may replace its record.
  Win(1, 900);
  EXPECT_EQ(level->record().Grade, 2);
  EXPECT_EQ(level->record().Score, 2500);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(services->Named("ClearState")[1].values[3], "0,-1") << "not a first clear";
}

TEST_F(PlayResultsTest, ClearingAThemesLastLevelOpensTheNextThemeAndUnlocksComeByLevel) {
  Data::Level* last = LevelAt(0, 5);
  Tree()->currentTheme = Tree()->ThemeAt(0);
  Play(last);
  Win(3, 4000);
  EXPECT_TRUE(Tree()->ThemeAt(1)->record().IsOpened);
  EXPECT_EQ(fs->records[Tree()->ThemeAt(1)->key], R"({"IsOpened":true})");

  // Twenty levels in a single theme, so that global level 15 exists and global level n sits at
  // index n - 1.
  UseTree(nibtest::MakeTree({20}));
  struct Row {
    int global;
    bool hammer, wand, brush;
  };
  // The rows sit at the levels where a booster opens: the hammer by 7, the wand by 8, the brush by
  // 15. Row 7 also shows that the wand is still closed one level before its own.
  for (Row r : {Row{1, false, false, false}, Row{7, true, false, false}, Row{8, true, true, false}, Row{15, true, true, true}}) {
    Data::GameDataRecord& rec = Tree()->gameData->record();
    // rec refers to the tree's own record, so this clears the unlocks of the previous row and each
    // row shows only what its level grants.
    rec = {};
    Screen()->currentLevel = LevelAt(0, r.global - 1);
    Screen()->CheckCanUnlockBoosters();
    EXPECT_TRUE(rec.BombUnlocked && rec.MoveUnlocked && rec.ScoreUnlocked) << r.global;
    EXPECT_EQ(rec.HammerUnlocked, r.hammer) << r.global;
    EXPECT_EQ(rec.MagicWandUnlocked, r.wand) << r.global;
    EXPECT_EQ(rec.HoneyBrushUnlocked, r.brush) << r.global;
  }
}

TEST(PlayLevelQuality, TheQualityTextsNeverHoldNaN) {
  struct Row {
    bool win;
    int allowed, remain, extra, levelAllowed;
    long long total, done;
    const char* quality;
    const char* detail;
  };
  // A win rates the moves left: 5 of 20 is 25.00, with 20 - 5 = 15 used. A loss rates the missing
  // part of the goals: 18 of 40 done is (18 - 40) / 40, or -55.00. With 0 to divide by, a win
  // gives 0.00 and a loss -100.00.
  for (Row r : {Row{true, 20, 5, 0, 20, 0, 0, "25.00", "20|15|0"},
                Row{true, 23, 0, 3, 20, 0, 0, "0.00", "20|23|3"},
                Row{false, 20, 0, 2, 20, 40, 18, "-55.00", "40|18|2"},
                Row{true, 0, 0, 0, 0, 0, 0, "0.00", "0|0|0"},        // a timed level allows no moves
                Row{false, 0, 0, 0, 0, 0, 0, "-100.00", "0|0|0"}}) {  // a bar without counts
    const auto [quality, detail] =
        PlaySceneHandler::LevelQuality(r.win, r.allowed, r.remain, r.extra, r.levelAllowed, r.total, r.done);
    EXPECT_EQ(quality, r.quality) << r.detail;
    EXPECT_EQ(detail, r.detail);
  }
}

TEST_F(PlayResultsTest, AFailureReportsItsGoalsAndTheContinueOffersTheirPrices) {
  Data::Level* level = LevelAt(0, 1);
  level->numToGet = {30, 10, 0, 0, 0, 0};
  // Two continues are queued; the third end finds the queue empty and takes the default CLOSE,
  // which declines.
  Popup("ContinuePopup")->results = {CONTINUE_RESULT::COIN_CONTINUE, CONTINUE_RESULT::COIN_CONTINUE};
  Play(level);
  // The second number acts as what is still wanted, not what was collected: 30 - 12 = 18 and 10 -
  // 10 = 0 give the 18 of 40 reported below.
  QKVRelay::FireOnCollectJewelForDisplay(0, 12);
  QKVRelay::FireOnCollectJewelForDisplay(1, 10);
  End(GAMEOVER_REASON::MOVE);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  End(GAMEOVER_REASON::MOVE);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  // Named returns copies, so this list holds the first two offers only and does not grow when the
  // third end makes another.
  auto rewards = services->Named("ContinueReward");
  ASSERT_EQ(rewards.size(), 3u) << "the first offer reports twice, later ones once";
  EXPECT_EQ(rewards[0].values, (std::vector<std::string>{"ContinueFirstShow", "2", "1", "0", "120"}));
  EXPECT_EQ(rewards[1].values, (std::vector<std::string>{"ContinueShow", "2", "1", "0", "120"}));
  EXPECT_EQ(rewards[2].values, (std::vector<std::string>{"ContinueShow", "2", "0", "0", "160"}));
  const auto items = services->Named("Use_Item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].values, (std::vector<std::string>{"Continue_2", "Stage_2"}));

  End(GAMEOVER_REASON::MOVE);  // declined: the fail popup
  ASSERT_TRUE(RunUntil([this] { return Popup("FailPopup")->opened == 1; }));
  const auto quality = services->Named("LevelQuality");
  ASSERT_EQ(quality.size(), 1u);
  EXPECT_EQ(quality[0].values[2], "-55.00");
  // The extra moves are read from the controller because the two accepted continues came before
  // this report.
  EXPECT_EQ(quality[0].values[3], "40|18|" + std::to_string(GM()->ExtraMoves));
  const auto fail = services->Named("FailState");
  ASSERT_EQ(fail.size(), 1u);
  // rfind with position 0 tests whether the text begins with the prefix; what follows the stage is
  // left open.
  EXPECT_EQ(fail[0].values[0].rfind("Stage_2_", 0), 0u);
  EXPECT_NE(fail[0].values[0].find("_JEWEL_"), std::string::npos);
  // Six pairs in the order of numToGet, each the goal and then the goal minus the controller's
  // count for that jewel. The unused goals stay in the text as 0:0.
  EXPECT_EQ(fail[0].values[3], "30:" + std::to_string(30 - GM()->JewelMatchCounts[0]) + ",10:" +
                                   std::to_string(10 - GM()->JewelMatchCounts[1]) + ",0:0,0:0,0:0,0:0");
  EXPECT_EQ(fail[0].values[4], "MOVE");
  EXPECT_EQ(services->stages.back(), "end 0 -1");
  EXPECT_EQ(services->design.back().rfind("clearinfo:0:", 0), 0u);
  // Three ends but one failure: an end that is followed by a continue does not count.
  EXPECT_EQ(level->StraightFailCount(), 1);
}

TEST_F(PlayResultsTest, TheReturningPlayerEventsAreAskedOfTheServicesOnEveryEntryThatQualifies) {
  // Two days back is what makes an entry qualify for the d2 events.
  Pallomir::Profile::SetInstallTime(rt::data::DateTime::Now().AddDays(-2));
  Play(LevelAt(0, 1));
  EXPECT_EQ(services->rich, std::vector<std::string>{"af_d2_returned"});
  EXPECT_EQ(services->firebase, std::vector<std::string>{"fb_d2_returned"});
  Scene::ChangeTo("WorldScene", std::string("NONE"));
  RunUntil([this] { return !world->entries.empty(); });
  UseTree(nibtest::MakeTree({12}));
  Play(LevelAt(0, 10));  // global 11
  // The d2 name appears twice, once for each entry, so the screen does not remember having sent
  // it. The lv11 name comes only with global level 11, at index 10.
  EXPECT_EQ(services->rich, (std::vector<std::string>{"af_d2_returned", "af_d2_returned", "af_lv11_played"}));
  EXPECT_EQ(services->firebase, (std::vector<std::string>{"fb_d2_returned", "fb_d2_returned", "fb_lv11_played"}));
}

}  // namespace
}  // namespace playtest
