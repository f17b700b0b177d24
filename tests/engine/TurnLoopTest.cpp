// The turn loop and its phases: the whole transition table of a moved turn and of a refill without a
// move, the idle phase's hint countdown and shuffle, the end decision (clear, fail, go on), the drop
// phase's tokens, and the colour changer.
#include "ControllerFixture.h"
#include "engine/ITutorial.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using P = PUMP_STATE;
using State = QKV_GAMESTATE;
using TurnLoopTest = ControllerTest;

// Counts as running for as long as gm->tutorial points at it. The test that uses it sets the
// pointer back to null before the object goes out of scope.
struct ActiveTutorial : ITutorial {
  bool IsActive() const override { return true; }
};

// The controller holds a pointer to this, so writing `item` arms or disarms a booster from the
// next frame on, without setting the handler again.
struct ArmedOverlay : IPlayOverlay {
  GAME_ITEM item = GAME_ITEM::NONE;
  GAME_ITEM equipment() const override { return item; }
};

// What the link input does when it accepts a link: the cells flagged and kept in order, a move made.
void AcceptLink(GameManager* gm, std::initializer_list<Point> cells) {
  for (Point p : cells) {
    Board* b = gm->Item(p);
    b->IsSelected = true;
    gm->SelectedBoard().push_back(b);
  }
  // This flag sets a moved turn apart from a bare refill. A test that only removes a piece leaves
  // it false and gets the short run of phases.
  gm->PlayMoved = true;
  // Moves() counts upwards: it holds moves made, not moves left. That is why the tests of the end
  // decision reach the limit by raising it.
  gm->SetMoves(gm->Moves() + 1);
}

TEST_F(TurnLoopTest, AMovedTurnRunsEveryPhaseInOrderAndEndsInTheIdlePhase) {
  int stable = 0;
  QKVRelay::OnBoardStable.Add([&] { ++stable; });
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  // Settling after Play() has already reported a stable board once. Zeroing the count here leaves
  // just the reports of the turn under test.
  stable = 0;
  AcceptLink(gm, {{1, 1}, {2, 1}, {3, 1}});
  // The list starts with the phase in force at the call, and a phase that lasts many frames shows
  // up once. That is why IDLE stands at both ends.
  const auto phases = PhasesOver(200);
  EXPECT_EQ(Names(phases),
            "IDLE MATCH PUZZLE CANDYJAR DROP TIMEBOMB SNOWMAN CONVEYOR COLORCHANGER PENGUIN_JUMP PENGUIN_SPAWN IDLE");
  EXPECT_EQ(stable, 1);
  // The turn itself has to drop the link, the flag of the move and the marks on the cells.
  // Anything left over would carry into the next turn, for example as a held link that stops the
  // hint countdown.
  EXPECT_TRUE(gm->SelectedBoard().empty());
  EXPECT_FALSE(gm->PlayMoved);
  EXPECT_FALSE(Cell(2, 1)->IsSelected);
}

TEST_F(TurnLoopTest, ARefillWithoutAMoveSkipsThePhasesOfAMove) {
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  // Opens a hole without a move. The turn then has no MATCH, and after DROP it goes straight back
  // to IDLE, without the run from TIMEBOMB to PENGUIN_SPAWN.
  Cell(4, 4)->RemovePiece();
  EXPECT_EQ(Names(PhasesOver(60)), "IDLE PUZZLE CANDYJAR DROP IDLE");
  EXPECT_TRUE(Cell(4, 4)->IsFilled());
}

TEST_F(TurnLoopTest, TheIdlePhaseShowsTheHintAfterFiveIdleSecondsAndShufflesABoardWithoutOne) {
  ChosenHints hints;
  ArmedOverlay overlay;
  gm->hintHandler = &hints;
  gm->playOverlayHandler = &overlay;
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  // The countdown in numbers: 3.0 seconds count here, the two blocked stretches of 3.0 add
  // nothing, and the later 2.2 bring the sum to 5.2, just past five. Had either stretch counted,
  // the hint would have been shown before the check for zero.
  Run(3.0);
  // The countdown rests while the player holds a link or a booster is armed, and goes on after.
  gm->SelectedBoard().push_back(Cell(0, 0));
  Run(3.0);
  gm->SelectedBoard().clear();
  overlay.item = GAME_ITEM::HAMMER;
  Run(3.0);
  overlay.item = GAME_ITEM::NONE;
  EXPECT_EQ(hints.shows, 0);
  Run(2.2);
  EXPECT_EQ(hints.shows, 1);
  // Showing the hint starts the countdown over, so about five more idle seconds bring it a second
  // time.
  Run(5.0);
  EXPECT_EQ(hints.shows, 2);

  // No hint: the shuffle on the next frame, without the countdown; never while a tutorial runs.
  ActiveTutorial tutorial;
  gm->tutorial = &tutorial;
  hints.hint = false;
  // Without the tutorial the first of these frames would already leave the idle phase, so ten
  // quiet frames show that the tutorial holds the shuffle back.
  Frames(10);
  EXPECT_EQ(Phase(), P::IDLE);
  EXPECT_EQ(hints.shows, 2);
  gm->tutorial = nullptr;
  // The change takes two frames: in the first the idle phase picks the shuffle phase, and in the
  // next that phase puts the level into the SHUFFLE state.
  Frame();
  EXPECT_EQ(Phase(), P::SHUFFLE);
  Frame();
  EXPECT_EQ(gm->State(), State::SHUFFLE);
  // The finder must know a link again before the shuffle ends. Otherwise the idle phase would ask,
  // get no hint and start another shuffle.
  hints.hint = true;
  Run(1.6);  // the shuffle holds the level, then plays on and the idle phase asks again
  EXPECT_EQ(Phase(), P::IDLE);
  EXPECT_GT(hints.searches, 0);
}

TEST_F(TurnLoopTest, NoPhaseRunsWhileTheLevelIsNotInPlayOrBonus) {
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  for (State s : {State::PENDING, State::PAUSE, State::SHUFFLE, State::FINAL}) {
    gm->SetState(s);
    // The hole is made after the state is set, so no frame in play can see it first. In play a
    // hole starts a refill, so an idle phase and an empty cell mean that the loop is held.
    Cell(6, 6)->RemovePiece();
    Frames(10);
    EXPECT_EQ(Phase(), P::IDLE) << static_cast<int>(s);
    EXPECT_FALSE(Cell(6, 6)->IsFilled());
    gm->SetState(State::PLAY);
    // Back in play, the waiting hole is picked up almost at once, hence the tight limit. The board
    // is then settled so that the next state starts from a full one.
    ASSERT_TRUE(RunUntil(P::PUZZLE, 3));
    ASSERT_TRUE(RunUntil(P::IDLE));
  }
}

TEST_F(TurnLoopTest, TheEndDecisionClearsAMetLevelAndNoPhaseRunsUntilTheRibbonCloses) {
  HeldRibbon ribbon;
  gm->bonusRibbon = &ribbon;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnBoardStable, "stable");
  watch.Watch(QKVRelay::OnGameOver, "over");
  // With this goal switched off the level counts as met, so the end decision goes to CLEAR
  // although no moves are left.
  level->isGetTypesGame = false;
  Lay();
  gm->SetMoves(level->allowedMoves);  // no move left: no bonus time
  gm->StartGame();
  ASSERT_TRUE(RunUntil(P::CLEAR));
  EXPECT_EQ(events, std::vector<std::string>{"stable"});
  // One frame of the clear phase sets FINAL and puts the pump back to DROP. Phases do not run in
  // FINAL, so the pump stays there and the ribbon is not shown again until Close() lets the level
  // end.
  Frame();
  EXPECT_EQ(gm->State(), State::FINAL);
  EXPECT_EQ(Phase(), P::DROP);
  EXPECT_EQ(ribbon.shown, 1);
  Frames(30);
  EXPECT_EQ(Phase(), P::DROP);
  EXPECT_EQ(ribbon.shown, 1);
  ribbon.Close();
  Frames(60);
  EXPECT_EQ(gm->State(), State::OVER);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::NONE);
  // A score below the first star is raised to it: one star.
  EXPECT_EQ(gm->Score(), 1000);
  EXPECT_EQ(events, (std::vector<std::string>{"stable", "over 1 1 1000"}));
}

TEST_F(TurnLoopTest, TheEndDecisionFailsALevelByItsLimitOnce) {
  struct Case {
    const char* name;
    bool timed;
    GAMEOVER_REASON reason;
  };
  for (Case c : {Case{"moves", false, GAMEOVER_REASON::MOVE}, Case{"time", true, GAMEOVER_REASON::TIMER}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> events;
    RelayWatch watch(events);
    watch.Watch(QKVRelay::OnGameOver, "over");
    level->isTimerGame = c.timed;
    level->givenTime = 30.f;
    Lay();
    // A failed level reports this score as it is, while the cleared level in the test before has
    // its score raised to 1000.
    gm->SetScore(300);
    // Both limits count upwards: PlayTime starts level with givenTime, and the moves start at the
    // limit of 20, so the first end decision already finds the level lost.
    if (c.timed)
      gm->PlayTime = 30.f;
    else
      gm->SetMoves(20);
    gm->StartGame();
    // Long enough for a second game over to be reported, if the decision were taken again. The
    // comparison with a list of one entry would catch it.
    Frames(30);
    EXPECT_EQ(gm->State(), State::OVER);
    EXPECT_EQ(gm->GameoverReason, c.reason);
    EXPECT_EQ(events, std::vector<std::string>{"over 0 0 300"});
  }
}

TEST_F(TurnLoopTest, TheEndDecisionGoesOnWhileTheLevelIsNeitherMetNorLost) {
  struct Case {
    const char* name;
    bool bonus, boss, bossDead;
    int moves;
    P expected;
  };
  const Case cases[] = {
      {"goals left, moves left", false, false, false, 5, P::IDLE},
      {"a bonus level clears only at its limit", true, false, false, 5, P::IDLE},
      {"a bonus level at its limit is cleared", true, false, false, 20, P::CLEAR},
      {"a boss dying on the last move keeps the level going", false, true, true, 20, P::IDLE},
      {"a boss level at its limit fails", false, true, false, 20, P::FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh level for each case, so that the flags set by the case before do not carry over.
    level = nibtest::MakeLevel("test.level");
    level->isBonusGame = c.bonus;
    // Leaves the levels without a bonus with a goal that is not met, so only their limit or the
    // boss can decide.
    level->isGetTypesGame = !c.bonus;
    level->isBossGame = c.boss;
    Lay();
    gm->isBossDeadEffect = c.bossDead;
    gm->SetMoves(c.moves);
    gm->StartGame();
    std::vector<P> seen = PhasesOver(20);
    // seen[0] is the phase the level starts in and seen[1] the one the decision led to. If the
    // phase did not change, DROP stands in; no case expects it, so a stuck loop fails instead of
    // reading past the end.
    EXPECT_EQ(seen.size() > 1 ? seen[1] : P::DROP, c.expected) << Names(seen);
  }
}

TEST_F(TurnLoopTest, BoardStableIsReportedInPlayButNotInBonusTime) {
  int stable = 0;
  QKVRelay::OnBoardStable.Add([&] { ++stable; });
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  EXPECT_EQ(stable, 1);
  gm->SetState(State::BONUS);
  Cell(3, 3)->RemovePiece();
  Frames(60);
  EXPECT_EQ(stable, 1);
}

TEST_F(TurnLoopTest, QueuedTokensFireOnePerPassInPlayAndTogetherInBonusTime) {
  for (State s : {State::PLAY, State::BONUS}) {
    Play();
    ASSERT_TRUE(RunUntil(P::IDLE));
    // The count of fired tokens runs on through both rounds of the loop, so what is compared is
    // the difference from this value.
    const int before = LineBreaker::FiredCount();
    for (int x : {1, 4, 7}) gm->PerformPowerWaitingQueue().push_back(gm->NewLineBreaker(Cell(x, 4), LineBreaker::TYPE::Horizontal, false, false));
    gm->SetState(s);
    // Starts a pass at the drop phase directly, so the queue is worked off without a link or a
    // hole.
    gm->SetPump(gm->dropPump);
    std::vector<int> firedPerPass;
    // In bonus time the level is won: the end of the turn is the clear phase, not the idle phase.
    for (int i = 0; i < 600 && Phase() != P::IDLE && Phase() != P::CLEAR; ++i) {
      const P was = Phase();
      Frame();
      // Notes the total as the drop phase is left, which gives one entry per pass. In play the
      // three tokens give 1, 2, 3 and then 3 again for the closing pass that finds the queue
      // empty. In bonus time the first pass fires all three, and the closing pass repeats the 3.
      if (was == P::DROP && Phase() != P::DROP) firedPerPass.push_back(LineBreaker::FiredCount() - before);
    }
    if (s == State::PLAY)
      EXPECT_EQ(firedPerPass, (std::vector<int>{1, 2, 3, 3}));
    else
      EXPECT_EQ(firedPerPass, (std::vector<int>{3, 3}));
    EXPECT_TRUE(gm->PerformPowerWaitingQueue().empty());
  }
}

TEST_F(TurnLoopTest, ATokenOnAPieceThatIsNotNormalIsForcedOnOnePassAndFiresOnTheNext) {
  SetPiece(4, 2, PieceCode::StonePiece, 1);
  rt::LogCapture quiet;  // the stand-in stone says it is one
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  Cell(4, 2)->ResetBreaker(LineBreaker::TYPE::Vertical, false);
  Cell(2, 2)->ResetBreaker(LineBreaker::TYPE::Vertical, false);  // on a normal piece: it stays
  const int before = LineBreaker::FiredCount();
  gm->SetPump(gm->dropPump);
  ASSERT_TRUE(RunUntil(P::PUZZLE, 2));
  // The first pass only moves the token from the cell to the waiting queue: the cell has lost it,
  // the queue holds one, and the count of fired tokens has not changed.
  EXPECT_FALSE(Cell(4, 2)->HasLineBreaker());
  EXPECT_EQ(gm->PerformPowerWaitingQueue().size(), 1u);
  EXPECT_EQ(LineBreaker::FiredCount(), before);
  // The phase is already PUZZLE here, so the wait goes by way of DROP to cover a whole further
  // pass, the one that fires the queued token.
  ASSERT_TRUE(RunUntil(P::DROP));
  ASSERT_TRUE(RunUntil(P::PUZZLE));
  EXPECT_EQ(LineBreaker::FiredCount(), before + 1);
  ASSERT_TRUE(RunUntil(P::IDLE));
  EXPECT_TRUE(Cell(2, 2)->HasLineBreaker());
}

TEST_F(TurnLoopTest, TheDropWaitsWhileARocketFlies) {
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  // The count alone holds the loop in the PUZZLE phase, so no real rocket is needed. While it is
  // above zero the hole stays open, and back at zero the same hole is filled.
  gm->RocketBombAnimatingCount = 1;
  Cell(5, 5)->RemovePiece();
  Frames(30);
  EXPECT_EQ(Phase(), P::PUZZLE);
  EXPECT_FALSE(Cell(5, 5)->IsFilled());
  gm->RocketBombAnimatingCount = 0;
  ASSERT_TRUE(RunUntil(P::IDLE));
  EXPECT_TRUE(Cell(5, 5)->IsFilled());
}

TEST_F(TurnLoopTest, TheColourChangerGivesNormalPiecesAnotherColourAndLeavesOtherKinds) {
  const std::vector<Point> changers = {{0, 0}, {3, 2}, {4, 2}, {8, 8}, {6, 5}};
  for (Point p : changers) SetPanel(p.X, p.Y, PanelCode::ColorChangerPanel);
  // This changer holds a piece of another kind, the control for the others: its colour must stay
  // the same through the turns.
  SetPiece(6, 5, PieceCode::HorizontalPiece, 2);
  PieceDefinition* special = gm->PieceTypeAt(static_cast<int>(PieceCode::HorizontalPiece));
  special->isMatchable = true;
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  for (int turn = 0; turn < 6; ++turn) {
    std::vector<int> before;
    for (Point p : changers) before.push_back(Cell(p.X, p.Y)->ColorIndex());
    // The link lies in column 7, where there is no changer, so it does not take away one of the
    // pieces whose colours are compared.
    AcceptLink(gm, {{7, 0}});
    ASSERT_TRUE(RunUntil(P::PENGUIN_JUMP));
    // The changes animate; the penguin phases wait for them.
    EXPECT_FALSE(gm->IsAllBoardStable());
    ASSERT_TRUE(RunUntil(P::IDLE));
    for (size_t i = 0; i < changers.size(); ++i) {
      const Board* b = Cell(changers[i].X, changers[i].Y);
      if (b->PD()->Is(PieceCode::NormalPiece))
        EXPECT_NE(b->ColorIndex(), before[i]) << b->ToString();
      else
        EXPECT_EQ(b->ColorIndex(), before[i]) << b->ToString();
    }
  }
}

TEST_F(TurnLoopTest, AResetDuringAColourChangeLeavesTheNextLevelsPieceAlone) {
  SetPanel(0, 0, PanelCode::ColorChangerPanel);
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  AcceptLink(gm, {{8, 0}});
  ASSERT_TRUE(RunUntil(P::PENGUIN_JUMP));
  Frames(6);  // the old piece is shrinking
  SetPanel(0, 0, PanelCode::BasicPanel);
  // The level stores colours one above the index a piece reports: the 4 written here is read back
  // as ColorIndex 3 below.
  At(level->colors, 0, 0) = 4;
  Lay();
  GamePiece* next = Cell(0, 0)->Piece();
  const rt::Vector3 scale = next->GO()->transform()->localScale();
  // Gives the change begun on the old piece time to run out. If it still reached the cell, it
  // would show as another piece, another colour, a changed scale or a cell that is not stable.
  Run(1.0);
  EXPECT_EQ(Cell(0, 0)->Piece(), next);
  EXPECT_EQ(Cell(0, 0)->ColorIndex(), 3);
  EXPECT_EQ(next->GO()->transform()->localScale(), scale);
  EXPECT_EQ(Cell(0, 0)->State(), Board::STATE::STABLE);
}

}  // namespace
}  // namespace puzzletest
