// The controller's life of a level: the grid it builds, Reset, StartGame, Pause and Resume, the timer,
// EndGame and ContinueGame, and the state properties with side effects. Every reset is also a test of
// what it must stop: the previous level's timer, booster sequences and routines.
#include <map>

#include "ControllerFixture.h"
#include "engine/ITutorial.h"
#include "framework/platform/PlatformServices.h"
#include "runtime/tween/Tweens.h"
#include "runtime/draw/Screen.h"

namespace puzzletest {
namespace {

using LevelLifecycleTest = ControllerTest;
using State = QKV_GAMESTATE;

const std::string kStartWarning = "GameManager.StartGame_:_State_is_not_'PENDING'.";
const std::string kContinueWarning = "GameManager.ContinueGame_:_State_is_not_'OVER'.";

// Frames of a quarter second: exact on the clock, and below the runtime's cap on one frame's time.
void Quarters(int n) { rt::Application::StepFrames(n, 0.25); }

TEST_F(LevelLifecycleTest, CellsSitAtTheirGridPositionsWithTheSizeTheScreenChooses) {
  struct Case {
    int width, height;
    float size;
  };
  for (Case c : {Case{1080, 1920, 1.62f}, Case{1536, 2048, 1.27f}, Case{1920, 1080, 1.27f}}) {
    rt::Screen::SetSize(c.width, c.height);
    GameManager* board = PuzzlePrefabs::CreatePuzzleBoard();
    ASSERT_EQ(board->Boards().size(), 81u);
    EXPECT_FLOAT_EQ(board->Size(), c.size) << c.width << "x" << c.height;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        const Board* b = board->Boards()[static_cast<size_t>(x + 9 * y)];
        EXPECT_EQ(b->PT, Point(x, y));
        EXPECT_FLOAT_EQ(b->LocalPosition().x, (x - 4) * c.size);
        EXPECT_FLOAT_EQ(b->LocalPosition().y, (y - 4) * c.size);
      }
    rt::DestroyImmediate(board->gameObject());
  }
}

TEST_F(LevelLifecycleTest, TheControllerIsReachableWhileItLivesOnly) {
  EXPECT_EQ(QKVUtils::GM, gm);
  rt::DestroyImmediate(gm->gameObject());
  EXPECT_EQ(QKVUtils::GM, nullptr);
  gm = nullptr;
}

TEST_F(LevelLifecycleTest, ResetPendsWithTheDropPhaseFirstAndNothingMovesBeforeStart) {
  level->startPieces.assign(81, true);
  for (int x : {2, 3, 4}) level->startPieces[static_cast<size_t>(Data::ArrayIndex(x, 0))] = false;
  gm->ContinueCount = 2;
  gm->GameoverReason = GAMEOVER_REASON::QUIT;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnGameReady, "ready");
  Lay();
  EXPECT_EQ(gm->State(), State::PENDING);
  EXPECT_EQ(Phase(), PUMP_STATE::DROP);
  EXPECT_EQ(events, std::vector<std::string>{"ready"});
  EXPECT_EQ(gm->ContinueCount, 2);  // the play screen keeps these
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::QUIT);
  for (int x : {2, 3, 4}) {
    EXPECT_FALSE(Cell(x, 0)->IsFilled());
    EXPECT_TRUE(Cell(x, 0)->IsNeedDropCheck);
  }
  Frames(30);
  EXPECT_EQ(Phase(), PUMP_STATE::DROP);
  EXPECT_FALSE(Cell(3, 0)->IsFilled());
  EXPECT_FALSE(gm->CanMove());

  gm->StartGame();
  EXPECT_EQ(gm->State(), State::PLAY);
  EXPECT_FALSE(Cell(3, 0)->IsFilled());  // the first step comes on the next frame
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  for (int x : {2, 3, 4}) EXPECT_TRUE(Cell(x, 0)->IsFilled());
  EXPECT_TRUE(gm->CanMove());
}

TEST_F(LevelLifecycleTest, StartingTwiceWarnsAndStillRunsOneLoopAndOneTimer) {
  rt::LogCapture capture;
  ChosenHints hints;
  gm->hintHandler = &hints;
  level->isTimerGame = true;
  level->givenTime = 60.f;
  Play();
  EXPECT_EQ(capture.Count(kStartWarning), 0);
  gm->StartGame();
  EXPECT_EQ(capture.Count(rt::LogType::Exception, kStartWarning), 1);
  EXPECT_EQ(gm->State(), State::PLAY);
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  const float started = gm->PlayTime;
  // One loop counts the idle seconds to the hint once per frame; a second would halve them.
  Run(4.0);
  EXPECT_EQ(hints.shows, 0);
  Run(1.5);
  EXPECT_EQ(hints.shows, 1);
  EXPECT_NEAR(gm->PlayTime - started, 5.f, 1.f);
}

TEST_F(LevelLifecycleTest, PauseHoldsTheLoopAndResumeReturnsToTheStateItWasTakenIn) {
  Play();
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  for (State from : {State::PLAY, State::SHUFFLE, State::FINAL, State::BONUS}) {
    gm->SetState(from);
    gm->Pause();
    EXPECT_EQ(gm->State(), State::PAUSE);
    EXPECT_FALSE(gm->CanMove());
    gm->Pause();  // a second pause keeps the state to return to
    gm->Resume();
    EXPECT_EQ(gm->State(), from) << static_cast<int>(from);
  }
  gm->SetState(State::PLAY);
  EXPECT_TRUE(gm->CanMove());

  // While paused the loop runs, but no phase advances: a cell emptied meanwhile stays empty.
  gm->Pause();
  Cell(4, 4)->RemovePiece();
  Frames(20);
  EXPECT_EQ(Phase(), PUMP_STATE::IDLE);
  EXPECT_FALSE(Cell(4, 4)->IsFilled());
  EXPECT_TRUE(gm->EnabledPump());
  gm->Resume();
  ASSERT_TRUE(RunUntil(PUMP_STATE::PUZZLE, 3));
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  EXPECT_TRUE(Cell(4, 4)->IsFilled());
}

TEST_F(LevelLifecycleTest, APauseDuringTheClearRibbonDoesNotStartBonusTimeTwice) {
  HeldRibbon ribbon;
  gm->bonusRibbon = &ribbon;
  level->isGetTypesGame = false;  // no goal left: the first end decision clears the level
  int overs = 0;
  QKVRelay::OnGameOver.Add([&](bool isWin, int, std::int64_t) {
    overs += isWin ? 1 : 100;
    return 0;
  });
  Play();
  Frames(30);
  ASSERT_EQ(gm->State(), State::FINAL);
  EXPECT_EQ(ribbon.shown, 1);
  gm->Pause();
  gm->Resume();
  EXPECT_EQ(gm->State(), State::FINAL);
  Frames(30);
  EXPECT_EQ(ribbon.shown, 1);
  ribbon.Close();
  Run(8.0);  // bonus time turns the 20 moves left into tokens
  EXPECT_EQ(gm->State(), State::OVER);
  EXPECT_EQ(overs, 1);
}

// The ribbon closing while the game is paused (the goal items were still flying, or the ribbon was
// showing, when the pause was taken): bonus time starts on resume, once, and the level ends.
TEST_F(LevelLifecycleTest, ARibbonClosedDuringAPauseStartsBonusTimeOnResume) {
  struct HeldFlights : IPlayOverlay {
    std::vector<Action> landings;
    void AnimateGainMissionItem(const GainItem&, Action onLand) override { landings.push_back(std::move(onLand)); }
  };
  for (bool flying : {false, true}) {
    SCOPED_TRACE(flying ? "paused with a goal item flying" : "paused with the ribbon showing");
    HeldRibbon ribbon;
    gm->bonusRibbon = &ribbon;
    HeldFlights overlay;
    gm->playOverlayHandler = &overlay;
    level->isGetTypesGame = false;
    int overs = 0;
    const int id = QKVRelay::OnGameOver.Add([&](bool isWin, int, std::int64_t) {
      overs += isWin ? 1 : 100;
      return 0;
    });
    Lay();
    if (flying) gm->AnimateGainJewel(Cell(0, 0)->Piece(), 0, Cell(0, 0)->ColorIndex());
    gm->StartGame();
    Frames(30);
    ASSERT_EQ(gm->State(), State::FINAL);
    gm->Pause();
    if (flying) {
      EXPECT_EQ(ribbon.shown, 0);
      overlay.landings[0]();
      Frames(2);
    }
    ASSERT_EQ(ribbon.shown, 1);
    ribbon.Close();
    Frames(30);
    EXPECT_EQ(gm->State(), State::PAUSE);  // nothing of bonus time runs while paused
    gm->Resume();
    Run(8.0);
    EXPECT_EQ(gm->State(), State::OVER);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(gm->Moves(), level->allowedMoves);
    QKVRelay::OnGameOver.Remove(id);
    gm->playOverlayHandler = nullptr;
    gm->bonusRibbon = nullptr;
  }
}

TEST_F(LevelLifecycleTest, TheTimerTicksASecondAfterStartAndNeverTwiceAfterAReset) {
  level->isTimerGame = true;
  level->givenTime = 30.f;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainTime, "time");
  Play();
  Quarters(2);
  Quarters(1);
  EXPECT_EQ(gm->PlayTime, 0.f);
  Quarters(1);
  EXPECT_EQ(gm->PlayTime, 1.f);
  EXPECT_EQ(events, std::vector<std::string>{"time 29.000000"});
  Quarters(4);
  EXPECT_EQ(gm->PlayTime, 2.f);

  // A reset in the middle of a second: the old timer is gone, the new one starts with StartGame.
  Quarters(2);
  Lay();
  Quarters(8);
  EXPECT_EQ(gm->PlayTime, 0.f);
  EXPECT_FALSE(gm->EnabledPump());  // the old turn loop is gone too
  EXPECT_EQ(Phase(), PUMP_STATE::DROP);
  gm->StartGame();
  Quarters(4);
  EXPECT_EQ(gm->PlayTime, 1.f);
  Quarters(8);
  EXPECT_EQ(gm->PlayTime, 3.f);

  // Not while paused; EndGame cancels it and ContinueGame starts it again a second later.
  gm->Pause();
  Quarters(4);
  EXPECT_EQ(gm->PlayTime, 3.f);
  gm->Resume();
  gm->EndGame(GAMEOVER_REASON::QUIT);
  Quarters(8);
  EXPECT_EQ(gm->PlayTime, 3.f);
  gm->ContinueGame();
  Quarters(2);
  EXPECT_EQ(gm->PlayTime, 3.f);
  Quarters(2);
  EXPECT_EQ(gm->PlayTime, 4.f);
}

TEST_F(LevelLifecycleTest, EndGameStopsTheLoopAndContinueRestartsItWithTheDrop) {
  rt::LogCapture capture;
  ChosenHints hints;
  gm->hintHandler = &hints;
  // One loop counts the idle seconds to the hint (5 s) once per frame; a second would halve them.
  auto oneLoop = [&](const char* when) {
    SCOPED_TRACE(when);
    Cell(4, 4)->RemovePiece();  // a refill: the idle phase counts afresh after it
    Frames(2);
    ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
    const int shows = hints.shows;
    Run(4.0);
    EXPECT_EQ(hints.shows, shows);
    Run(1.5);
    EXPECT_EQ(hints.shows, shows + 1);
  };
  Play();
  // Not OVER: refused with a warning, and the state and the one turn loop stay as they were.
  for (State from : {State::PLAY, State::PAUSE, State::FINAL, State::BONUS, State::SHUFFLE}) {
    const State before = gm->State();
    gm->SetState(from);
    gm->ContinueGame();
    EXPECT_EQ(gm->State(), from) << static_cast<int>(from);
    gm->SetState(before);
  }
  EXPECT_EQ(capture.Count(rt::LogType::Exception, kContinueWarning), 5);
  oneLoop("after continuing in play");
  gm->EndGame(GAMEOVER_REASON::MOVE);
  EXPECT_EQ(gm->State(), State::OVER);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::MOVE);
  EXPECT_FALSE(gm->CanMove());
  Cell(2, 2)->RemovePiece();
  Frames(30);
  EXPECT_FALSE(Cell(2, 2)->IsFilled());

  gm->ContinueGame();
  EXPECT_EQ(capture.Count(rt::LogType::Exception, kContinueWarning), 5);
  EXPECT_EQ(gm->State(), State::PLAY);
  EXPECT_EQ(Phase(), PUMP_STATE::DROP);
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  EXPECT_TRUE(Cell(2, 2)->IsFilled());
  EXPECT_TRUE(gm->CanMove());
  oneLoop("after continuing an ended level");
  // Set to OVER without EndGame, so the loop had no frame yet to see it: continuing still runs one loop.
  gm->SetState(State::OVER);
  gm->ContinueGame();
  oneLoop("after continuing a level its loop had not seen end");
}

TEST_F(LevelLifecycleTest, AResetStopsTheBoostersOfTheLevelBefore) {
  struct Case {
    const char* name;
    bool score, move, continueMove;
    double runBefore;
  };
  for (Case c : {Case{"move booster", false, true, false, 2.3}, Case{"continue moves", false, false, true, 0.4},
                 Case{"score booster", true, false, false, 1.0}}) {
    SCOPED_TRACE(c.name);
    GameManager::EquipItems(c.score, false, c.move && !c.continueMove, false);
    Play();
    if (c.continueMove) {
      gm->EndGame(GAMEOVER_REASON::MOVE);
      GameManager::EquipItems(false, false, false, true);
      gm->ContinueGame();
    }
    Run(c.runBefore);
    EXPECT_EQ(gm->ExtraMoves > 0, c.move || c.continueMove);
    Lay();  // the next level, within the booster's timeline
    EXPECT_EQ(gm->ExtraMoves, 0);
    Run(3.0);
    EXPECT_EQ(gm->ExtraMoves, 0);
    for (Board* b : gm->Boards()) EXPECT_FALSE(b->HasLineBreaker()) << b->ToString();
  }
}

TEST_F(LevelLifecycleTest, BoostersApplyOnceWhenNotStopped) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainMove, "remain");
  GameManager::EquipItems(true, false, true, false);
  Play();
  events.clear();
  Run(3.2);
  EXPECT_EQ(events, (std::vector<std::string>{"remain 21", "remain 22", "remain 23"}));
  int tokens = 0;
  for (Board* b : gm->Boards()) tokens += b->HasLineBreaker() ? 1 : 0;
  EXPECT_EQ(tokens, 2);
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{}));
}

TEST_F(LevelLifecycleTest, TheFirstMoveOfANeverPlayedLevelIsLoggedOnce) {
  std::vector<std::string> logged;
  Pallomir::PlatformServices::LogEvent = [&](const std::string& name, const std::vector<std::string>& values) {
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].size(), 8u);  // hh:mm:ss since the reset
    logged.push_back(name + " " + values[0] + " " + values[1]);
  };
  struct Case {
    int straightFails;
    bool cleared;
    size_t logs;
  };
  for (Case c : {Case{0, false, 1}, Case{1, false, 0}, Case{0, true, 0}}) {
    level->record().StraightFailCount = c.straightFails;
    level->record().Cleared = c.cleared;
    logged.clear();
    Lay();
    gm->SetMoves(1);
    gm->SetMoves(1);
    gm->SetMoves(2);
    EXPECT_EQ(logged.size(), c.logs) << c.straightFails << " " << c.cleared;
    if (!logged.empty()) {
      EXPECT_EQ(logged[0].substr(0, 10), "FirstMove ");
      EXPECT_EQ(logged[0].substr(logged[0].size() - 2), " 1");  // the level's global index
    }
  }
}

TEST_F(LevelLifecycleTest, MovesReportTheMovesLeftOnMoveLevelsOnly) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainMove, "remain");
  Lay();
  events.clear();
  gm->SetMoves(3);
  gm->SetMoves(3);
  EXPECT_EQ(events, std::vector<std::string>{"remain 17"});
  level->isTimerGame = true;
  events.clear();
  gm->SetMoves(4);
  EXPECT_TRUE(events.empty());
}

TEST_F(LevelLifecycleTest, BossHealthAndScoreReportChangesOnly) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeBossHealth, "boss");
  watch.Watch(QKVRelay::OnChangeScore, "score");
  level->bossHealth = 30;
  Lay();
  EXPECT_EQ(gm->BossHealth(), 30);
  events.clear();
  gm->SetBossHealth(27);
  gm->SetBossHealth(27);
  gm->SetScore(0);
  gm->SetScore(150);
  EXPECT_EQ(events, (std::vector<std::string>{"boss 27 -3", "score 150"}));
  Lay();
  EXPECT_EQ(gm->Score(), 0);
}

TEST_F(LevelLifecycleTest, AReadyFrogTakesTheInputAndGivesItBack) {
  std::vector<bool> told;
  GameManager::OnEnableFrogJump = [&](bool ready) { told.push_back(ready); };
  Play();
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  ASSERT_TRUE(gm->CanMove());
  gm->SetReadiedFrog(Cell(3, 3));
  EXPECT_FALSE(gm->CanMove());
  gm->SetReadiedFrog(nullptr);
  EXPECT_TRUE(gm->CanMove());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(LevelLifecycleTest, TheRelayReachesTheControllerWhileItIsEnabled) {
  ChosenHints hints;
  gm->hintHandler = &hints;
  Play();
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
  hints.stops = 0;
  QKVRelay::FireOnUseGameItem(GAME_ITEM::HAMMER);  // a booster drops the hint
  EXPECT_EQ(hints.stops, 1);
  // With a frog ready, a tap on a cell it may land on takes the input.
  gm->SetReadiedFrog(Cell(0, 0));
  gm->Resume();
  ASSERT_TRUE(gm->CanMove());
  QKVRelay::FireOnClickPanel({4, 4});
  EXPECT_FALSE(gm->CanMove());

  // Disabled: no more relay calls, and the floating score numbers jump to their end.
  float value = 0.f;
  rt::tw::ToFloat([&] { return value; }, [&](float v) { value = v; }, 1.f, 5.f)->SetId("BLOCK_POINT");
  gm->SetEnabled(false);
  EXPECT_EQ(value, 1.f);
  const int stops = hints.stops;
  QKVRelay::FireOnUseGameItem(GAME_ITEM::HAMMER);
  EXPECT_EQ(hints.stops, stops);
  gm->SetEnabled(true);
  QKVRelay::FireOnUseGameItem(GAME_ITEM::HAMMER);
  EXPECT_EQ(hints.stops, stops + 1);
}

TEST_F(LevelLifecycleTest, ALinkFollowsTheTutorialWhileItIsAPrefixOfItsCells) {
  struct Prescribed : ITutorial {
    std::vector<Point> cells = {{1, 1}, {2, 1}, {3, 1}};
    const std::vector<Point>& TutorialInOrderBlks() const override { return cells; }
  } tutorial;
  Lay();
  EXPECT_TRUE(gm->IsInOrderTutorial());  // no tutorial: any link
  gm->tutorial = &tutorial;
  auto link = [this](std::initializer_list<Point> cells) {
    gm->SelectedBoard().clear();
    for (Point p : cells) gm->SelectedBoard().push_back(gm->Item(p));
    return gm->IsInOrderTutorial();
  };
  EXPECT_TRUE(link({}));
  EXPECT_TRUE(link({{1, 1}, {2, 1}}));
  EXPECT_TRUE(link({{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_FALSE(link({{2, 1}}));
  EXPECT_FALSE(link({{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

}  // namespace
}  // namespace puzzletest
