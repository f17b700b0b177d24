// The play screen's flow: entering with the ribbon, the routes of a lost and of a won level, the next
// level, the seeds of the attempts, the camera framing, the back key, and bad input.
#include <algorithm>
#include <set>

#include "PlayFixture.h"
#include "app/records/PopupRecords.h"
#include "app/hud/MissionManager.h"
#include "app/hud/SettingButton.h"
#include "app/hud/ToggleButton.h"
#include "app/records/TutorialGate.h"
#include "framework/util/QVTool.h"
#include "runtime/tk/UIItem.h"
#include "engine/GamePiece.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/physics/PointerEvents.h"

namespace playtest {
namespace {

class PlayFlowTest : public PlayTest {};

TEST_F(PlayFlowTest, EnteringShowsTheOverlayAndTheRibbonWhoseCloseStartsTheLevel) {
  Data::Level* level = LevelAt(0, 2);
  Scene::ChangeTo("PlayScene", level);
  Settle();
  EXPECT_TRUE(Scene::FindRegisteredOverlay("PlayOverlay")->activeSelf());
  ASSERT_EQ(Popup("RibbonPopup")->opened, 1);
  // AnyAs gives null when the parameter holds another type, so the pointer is asserted before it
  // is read.
  const RibbonInfo* info = rt::AnyAs<RibbonInfo>(Popup("RibbonPopup")->params[0]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->type, RIBBON_TYPE::MISSION);
  EXPECT_EQ(info->level, level);
  EXPECT_EQ(GM()->CurrentLevel(), level);
  EXPECT_EQ(GM()->playOverlayHandler, Overlay());
  // The lessons reach the goal display and the item buttons by name.
  rt::GameObject* target = rt::GameObject::Find("MissionTarget");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->activeInHierarchy());
  EXPECT_EQ(target->GetComponent<MissionManager>(), Overlay()->missionManager);
  EXPECT_EQ(rt::GameObject::Find("ItemA"), Overlay()->hammerItem->gameObject());
  EXPECT_EQ(rt::GameObject::Find("ItemB"), Overlay()->magicwandItem->gameObject());
  EXPECT_EQ(rt::GameObject::Find("ItemC"), Overlay()->honeybrushItem->gameObject());
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(Playing("play_bgm"), 1);
  EXPECT_EQ(services->stages.size(), 1u);
}

TEST_F(PlayFlowTest, ThreeContinuesPerAttemptAndTheFourthEndGoesStraightToTheFailPopup) {
  Play(LevelAt(0, 1));
  // Set as the default instead of being queued, so the popup would accept a continue however often
  // it opened. That its count stays at 3 after the fourth end therefore shows a limit outside the
  // popup.
  Popup("ContinuePopup")->fallback = CONTINUE_RESULT::COIN_CONTINUE;
  for (int end = 1; end <= 3; ++end) {
    End(GAMEOVER_REASON::MOVE);
    EXPECT_EQ(Popup("ContinuePopup")->opened, end);
    ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; })) << "continue " << end;
    EXPECT_EQ(GM()->ContinueCount, end);
  }
  End(GAMEOVER_REASON::MOVE);
  EXPECT_EQ(Popup("ContinuePopup")->opened, 3);
  EXPECT_EQ(Popup("FailPopup")->opened, 1);
  // The count belongs to one attempt: it climbs 1, 2, 3 in the loop and is back at 0 once the
  // attempt has failed for good.
  EXPECT_EQ(GM()->ContinueCount, 0);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  EXPECT_EQ(world->entries, std::vector<std::string>{"NONE"}) << "CLOSE on the fail popup returns to the map";
}

TEST_F(PlayFlowTest, NoLinkLeftNeverOffersAContinueAndADeclinedContinueFailsWithTheSameScore) {
  Play(LevelAt(0, 1));
  End(GAMEOVER_REASON::NO_MORE_TO_MATCH);
  // A declined continue also ends at the fail popup, so reaching that popup proves little by
  // itself; the zero here is what shows that no continue was offered.
  EXPECT_EQ(Popup("ContinuePopup")->opened, 0);
  EXPECT_EQ(Popup("FailPopup")->opened, 1);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));

  Play(LevelAt(0, 1));
  // The score has to be set before End and then survive the declined continue, since it is read
  // back from what the fail popup was opened with.
  GM()->SetScore(777);
  End(GAMEOVER_REASON::MOVE);
  ASSERT_EQ(Popup("ContinuePopup")->opened, 1);
  Settle();
  // Opening counts and recorded parameters run on through the whole test. The first attempt used
  // opening 1 and params[0], so this failure is opening 2 and params[1].
  ASSERT_EQ(Popup("FailPopup")->opened, 2);
  const FailInfo* info = rt::AnyAs<FailInfo>(Popup("FailPopup")->params[1]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->score, 777);
}

TEST_F(PlayFlowTest, AContinueAfterATimeBombGivesEveryBombFiveMoreMovesOnMovesLevelsOnly) {
  Data::Level* level = LevelAt(0, 1);
  // The level is edited before Play because the board is laid out from it on entry; the two cells
  // give exactly the two bombs counted below.
  level->pieces[20] = level->pieces[30] = static_cast<int>(Data::PieceCode::TimeBombPiece);
  level->fallBackTime[20] = level->fallBackTime[30] = 1;
  Popup("ContinuePopup")->fallback = CONTINUE_RESULT::REWARD_CONTINUE;
  Play(level);
  auto bombs = GM()->GetPieces<TimeBombPiece>();
  ASSERT_EQ(bombs.size(), 2u);
  // One bomb at 0 is enough for the time bomb check. The different start values show that the
  // continue adds five instead of setting a fixed number: 0 becomes 5 and 2 becomes 7.
  bombs[0]->SetFallBackTime(0);
  bombs[1]->SetFallBackTime(2);
  ASSERT_TRUE(GM()->DidGameOverByTimeBomb());
  End(GAMEOVER_REASON::TIMEBOMB);
  ASSERT_EQ(Popup("ContinuePopup")->opened, 1);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(bombs[0]->FallBackTime(), 5);
  EXPECT_EQ(bombs[1]->FallBackTime(), 7);

  // A timed level's bombs are left as they are.
  level->isMaxMovesGame = false;
  level->isTimerGame = true;
  level->givenTime = 60.f;
  // The level is left and entered again so that the changed limits apply to a fresh attempt.
  Scene::ChangeTo("WorldScene", std::string("NONE"));
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  Play(level);
  // The bombs are fetched again because the pointers from the first attempt need not belong to the
  // new board.
  bombs = GM()->GetPieces<TimeBombPiece>();
  bombs[0]->SetFallBackTime(0);
  End(GAMEOVER_REASON::TIMEBOMB);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  // The continue is still accepted, since REWARD_CONTINUE remains the default, but the bomb stays
  // at 0 where a level limited by moves would have given 5.
  EXPECT_EQ(bombs[0]->FallBackTime(), 0);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

// Adds the route from a won level through the clear popup, and a way to read which level the ready
// popup offered.
class PlayNextTest : public PlayTest {
 protected:
  // Wins the level being played, and lets the clear popup close with the result.
  void Win(CLEAR_RESULT result) {
    Popup("ClearPopup")->results.push_back(result);
    End(GAMEOVER_REASON::NONE, true, 2);
    RunUntil([this] { return !Scene::IsPopupOpen("ClearPopup"); });
    Settle();
  }
  // The level passed at the ready popup's opening k, counted from 0. It is null when the popup has
  // not opened that often or was given something else, so a comparison with a real level then
  // fails instead of reading past the end.
  Data::Level* ReadyLevel(int k) const {
    const auto& params = popups.at("PlayReadyPopup")->params;
    if (k >= static_cast<int>(params.size())) return nullptr;
    Data::Level* const* l = rt::AnyAs<Data::Level*>(params[static_cast<size_t>(k)]);
    return l ? *l : nullptr;
  }
};

// Theme 0 has six levels, at indices 0 to 5. Winning index 2 makes index 3 the next candidate; it
// is a bonus level already cleared, so the search moves on to index 4, a bonus level still open.
TEST_F(PlayNextTest, NextSkipsAClearedBonusLevelAndCrossesIntoTheNextTheme) {
  LevelAt(0, 3)->isBonusGame = true;
  LevelAt(0, 3)->record().Cleared = true;
  LevelAt(0, 4)->isBonusGame = true;  // not cleared: offered
  Play(LevelAt(0, 2));
  Win(CLEAR_RESULT::NEXT);
  ASSERT_EQ(ReadyLevel(0), LevelAt(0, 4)) << "the cleared bonus level 4 is skipped";
  EXPECT_EQ(Tree()->currentLevel, LevelAt(0, 4));

  // CLOSE on the ready popup: the map. Ready's PLAY replays on this screen; the last level of the
  // theme leads to the next theme's first.
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  // Only this one opening answers PLAY. The first opening above had nothing queued and took the
  // default CLOSE, which is why it led to the map.
  Popup("PlayReadyPopup")->results.push_back(READY_RESULT::PLAY);
  Play(LevelAt(0, 5));
  // Play goes straight to the screen without a theme being picked on the map, so the current theme
  // is set by hand before the next level is looked up.
  Tree()->currentTheme = Tree()->ThemeAt(0);
  Win(CLEAR_RESULT::NEXT);
  ASSERT_EQ(ReadyLevel(1), LevelAt(1, 0));
  EXPECT_EQ(Tree()->currentTheme, Tree()->ThemeAt(1));
  ASSERT_TRUE(RunUntil([this] { return GM()->CurrentLevel() == LevelAt(1, 0) && GM()->State() == QKV_GAMESTATE::PLAY; }, 5.0))
      << "PLAY on the ready popup: the fade, the board, the ribbon and play; state " << static_cast<int>(GM()->State())
      << " ribbons " << Popup("RibbonPopup")->opened << " ready " << Popup("PlayReadyPopup")->opened;
  // One ribbon for each level entered: index 2 and index 5 of theme 0, then the first level of
  // theme 1 through the ready popup.
  EXPECT_EQ(Popup("RibbonPopup")->opened, 3);
  // The very last level has no next: the map.
  Play(LevelAt(1, 3));
  Tree()->currentTheme = Tree()->ThemeAt(1);
  // The map was already entered earlier in this test, so the wait compares with the count before
  // the win instead of asking for a non-empty list.
  const int before = static_cast<int>(world->entries.size());
  Win(CLEAR_RESULT::NEXT);
  ASSERT_TRUE(RunUntil([&] { return static_cast<int>(world->entries.size()) > before; }));
  EXPECT_EQ(world->entries.back(), "NONE");
}

TEST_F(PlayNextTest, NextTowardsLevelTwentyFiveGoesToTheMapWithShowReadyAndOtherResultsRouteAsTheySay) {
  // One theme of 30 levels, so that global level 25 exists at index 24. It has to be in place
  // before LevelAt is called, as levels come from the current tree.
  UseTree(nibtest::MakeTree({30}));
  Play(LevelAt(0, 23));  // global 24
  Win(CLEAR_RESULT::NEXT);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  EXPECT_EQ(world->entries.back(), "SHOW_READY");
  EXPECT_EQ(Popup("PlayReadyPopup")->opened, 0);

  Play(LevelAt(0, 2));
  Win(CLEAR_RESULT::QUEST);
  // Half a second of frames gives a wrong route time to show itself before the test concludes that
  // nothing happened.
  Frames(30);
  EXPECT_EQ(world->entries.size(), 1u) << "QUEST does nothing";
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  Popup("ClearPopup")->results.push_back(rt::Any(42));  // not a CLEAR_RESULT: logged, nothing
  // End is called directly because Win takes only a CLEAR_RESULT and would queue a second result
  // behind the number.
  End(GAMEOVER_REASON::NONE, true, 1);
  RunUntil([this] { return !Scene::IsPopupOpen("ClearPopup"); });
  Frames(30);
  EXPECT_TRUE(log->Contains("the result of ClearPopup is of another type"));
  EXPECT_EQ(world->entries.size(), 1u);
}

// No level is played here: the seed step is called directly. The fixture's generator draws from 0
// to 99 with repeats, so the uniqueness checked below has to come from the screen's own list of
// used seeds.
TEST_F(PlayFlowTest, EveryOneOfAHundredSeedsIsUsedOnceBeforeAnyRepeats) {
  PlaySceneHandler* screen = Screen();
  screen->currentLevel = LevelAt(0, 1);
  std::set<int> seen;
  for (int attempt = 0; attempt < PlaySceneHandler::kSeedCount; ++attempt) {
    screen->UpdateRandomSeed();
    EXPECT_TRUE(seen.insert(screen->currentSeed).second) << "seed " << screen->currentSeed << " came twice";
    EXPECT_EQ(QVCommon::QVTool::Seed(), screen->currentSeed);
  }
  EXPECT_EQ(seen.size(), 100u);
  // A hundred different whole numbers with 0 as the smallest and 99 as the largest must be every
  // value from 0 to 99.
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 99);
  screen->UpdateRandomSeed();  // the hundred-and-first starts again
  // Size 1 means that the full list was emptied and already holds the new seed. Only one level has
  // drawn so far, so begin() is its list.
  EXPECT_EQ(screen->usedSeedDict.begin()->second.size(), 1u);
  // Another level keeps a list of its own.
  screen->currentLevel = LevelAt(0, 2);
  screen->UpdateRandomSeed();
  EXPECT_EQ(screen->usedSeedDict.size(), 2u);
}

TEST_F(PlayFlowTest, TheCameraCentresTheUsedCells) {
  struct Row {
    int left, right, bottom, top;
    float dx, dy;  // in cells
  };
  // The expected shift is the middle of the used cells minus the board's middle, 4. Columns 0 to 4
  // centre on 2, giving -2; columns 3 to 8 centre on 5.5, giving 1.5; rows 0 to 6 centre on 3,
  // giving -1. A margin that is equal on both sides gives 0.
  for (Row r : {Row{0, 8, 0, 8, 0, 0}, Row{2, 6, 1, 7, 0, 0}, Row{0, 4, 0, 8, -2, 0}, Row{3, 8, 0, 6, 1.5f, -1}}) {
    Data::Level* level = LevelAt(0, 1);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        level->panels[static_cast<size_t>(Data::ArrayIndex(x, y))] = x < r.left || x > r.right || y < r.bottom || y > r.top
                                                                        ? static_cast<int>(Data::PanelCode::EmptyPanel)
                                                                        : static_cast<int>(Data::PanelCode::BasicPanel);
    Play(level);
    const rt::Vector3 cam = Screen()->cam->transform()->localPosition();
    const rt::Vector3 org = Screen()->camOrgPos;
    EXPECT_NEAR(cam.x - org.x, r.dx * GM()->Size(), 1e-4f) << r.left << ".." << r.right;
    EXPECT_NEAR(cam.y - org.y, r.dy * GM()->Size(), 1e-4f) << r.bottom << ".." << r.top;
    EXPECT_EQ(cam.z, org.z);
    Scene::ChangeTo("WorldScene", std::string("NONE"));
    // Waits on the current scene, not on the map's entries: those are never cleared here, so from
    // the second pass on that wait would end at once.
    ASSERT_TRUE(RunUntil([this] { return Scene::CurrentScene()->name() == "WorldScene"; }));
  }
}

// A lesson gate with one lesson, for stage 3. A lesson shows from Activate until Close, so the
// test controls exactly when the back key meets one.
struct FakeTutorial : ITutorialGate {
  bool showing = false;
  int closed = 0;
  std::vector<std::string> activated;
  std::string GetAvailable(int stage) override { return stage == 3 ? "lesson3" : ""; }
  void Activate(const std::string& id) override {
    activated.push_back(id);
    showing = true;
  }
  bool IsShowing() const override { return showing; }
  void Close() override {
    ++closed;
    showing = false;
  }
};

TEST_F(PlayFlowTest, TheBackKeyClosesALessonFirstThenAsksWhetherToQuit) {
  auto tutorial = std::make_shared<FakeTutorial>();
  TutorialGate::Set(tutorial);
  Data::Level* level = LevelAt(0, 2);  // global 3 has a lesson
  // Holding the ribbon open keeps the level short of PLAY, which gives the first back key press a
  // moment in which it must be ignored.
  Popup("RibbonPopup")->hold = true;
  Scene::ChangeTo("PlayScene", level);
  Settle();
  Screen()->OnEscape();  // during the ribbon: not in play, ignored
  EXPECT_EQ(Popup("QuitPopup")->opened, 0);
  Popup("RibbonPopup")->Close({});
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(tutorial->activated, std::vector<std::string>{"lesson3"});
  Screen()->OnEscape();
  EXPECT_EQ(tutorial->closed, 1);
  EXPECT_EQ(Popup("QuitPopup")->opened, 0) << "the back key during a lesson only closes the lesson";
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::PLAY);

  // RESUME plays on.
  Screen()->OnEscape();
  // With the lesson gone the same key now pauses the level and opens the quit popup. Both are
  // checked before any frame runs, as the popup's default RESUME soon ends the pause.
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::PAUSE);
  EXPECT_EQ(Popup("QuitPopup")->opened, 1);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  // QUIT ends the attempt without counting a failure and offers the level again.
  const int fails = level->StraightFailCount();
  // The queue is read when the popup closes, so QUIT has to be in it before that; an empty queue
  // would give RESUME again.
  Popup("QuitPopup")->results.push_back(QUIT_RESULT::QUIT);
  Screen()->OnEscape();
  ASSERT_TRUE(RunUntil([this] { return Popup("PlayReadyPopup")->opened == 1; }));
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::OVER);
  EXPECT_EQ(GM()->GameoverReason, GAMEOVER_REASON::QUIT);
  EXPECT_EQ(level->StraightFailCount(), fails);
  EXPECT_EQ(services->Named("FailState").size(), 1u);
  EXPECT_EQ(services->Named("FailState")[0].values[4], "QUIT");
}

TEST_F(PlayFlowTest, TheSettingsFansExitAsksThePlayScreenWhetherToQuit) {
  Play(LevelAt(0, 1));
  SettingButton* fan = Overlay()->settingButton;
  TapOverlay(fan->gameObject());  // the pause button
  // The fan gets half a second to open before its exit button is tapped at the place where the
  // overlay's camera shows it.
  Frames(30);
  ASSERT_TRUE(fan->isShow);
  TapOverlay(fan->exit->gameObject());
  EXPECT_FALSE(fan->isShow);
  EXPECT_EQ(Popup("QuitPopup")->opened, 1);
  // Checked right after the two frames of the tap, while the quit popup is still open; its default
  // RESUME would later return the level to PLAY.
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::PAUSE);
}

TEST_F(PlayFlowTest, AWrongResultTypeIsLoggedAndTakesTheOtherBranch) {
  Play(LevelAt(0, 1));
  Popup("ContinuePopup")->results.push_back(rt::Any(std::string("yes")));
  End(GAMEOVER_REASON::MOVE);
  ASSERT_TRUE(RunUntil([this] { return Popup("FailPopup")->opened == 1; }));
  EXPECT_TRUE(log->Contains("the result of ContinuePopup is of another type"));
  Popup("FailPopup")->results.push_back(rt::Any(3.5));
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  EXPECT_EQ(Asserted("PlaySceneHandler.PlayReadyCallback_:_Param_is_wrong."), 1);
}

TEST_F(PlayFlowTest, ALevelWithNoCellToPlayOrNoLevelAtAllReturnsToTheMapWithAMessage) {
  Data::Level* level = LevelAt(0, 1);
  // All 81 cells of the 9 by 9 board become empty, so there is nothing the screen could frame or
  // play.
  level->panels.assign(81, static_cast<int>(Data::PanelCode::EmptyPanel));
  Scene::ChangeTo("PlayScene", level);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  EXPECT_TRUE(log->Contains("has no cell to play"));
  EXPECT_EQ(Popup("RibbonPopup")->opened, 0);

  Scene::ChangeTo("PlayScene", std::string("not a level"));
  // The entry from the first half is still in the list, so the second return to the map is the one
  // that makes two.
  ASSERT_TRUE(RunUntil([this] { return world->entries.size() == 2; }));
  EXPECT_EQ(Asserted("PlaySceneHandler.OnEnterScene_:_Param_is_wrong."), 1);

  // A level the engine repairs (no star scores, a short cell array) still plays.
  Data::Level* repaired = LevelAt(0, 2);
  repaired->scoreToReach.clear();
  repaired->pieces.resize(40);
  // Play itself asserts that the level reaches PLAY; the check after it adds that the screen did
  // not fall back to the map.
  Play(repaired);
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
}

}  // namespace
}  // namespace playtest
