// The time bomb: its countdown and warning, the collect-time-bomb goal, and the end of a level by a
// bomb that ran out (the fail rows of the turn's end that wait for the bomb).
#include <string>
#include <vector>

#include "BeltFixture.h"
#include "LayersFixture.h"
#include "engine/InputFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

class TimeBombTest : public LayersTest {
 protected:
  Board* LayBomb(int x, int y, int countdown, int color = 1) {
    Board* b = Cell(x, y);
    b->ResetPiece(PieceKind<TimeBombPiece>(), color, -1);
    b->Piece()->SetFallBackTime(countdown);
    return b;
  }
  static TimeBomb* View(Board* b) { return b->Piece()->GO()->GetComponent<TimeBomb>(); }
};

TEST_F(TimeBombTest, FourIsSteadyGreyThreeIsRedAndBlinkingAndAContinueToEightStopsTheBlink) {
  level->defaultFallBackTime = 5;
  Board* b = LayBomb(4, 4, 4);
  TimeBomb* view = View(b);
  const rt::Color32 grey{44, 44, 44, 255}, red{252, 42, 77, 255};
  EXPECT_EQ(view->timeText->text(), "4");
  EXPECT_EQ(rt::Color32(view->timeText->color()), grey);
  EXPECT_FALSE(rt::tw::IsTweening(view->BlinkTweenId()));

  QKVRelay::FireOnPlayerMove();  // one accepted move
  EXPECT_EQ(b->Piece()->FallBackTime(), 3);
  EXPECT_EQ(view->timeText->text(), "3");
  EXPECT_TRUE(view->isWarning);
  EXPECT_TRUE(rt::tw::IsTweening(view->BlinkTweenId()));
  Run(0.25);
  const rt::Color mid = view->timeText->color();
  EXPECT_EQ(rt::Color32(rt::Color{mid.r, mid.g, mid.b, 1.f}), red);
  EXPECT_LT(mid.a, 0.9f);  // fading out and back

  // A continue adds five to every bomb's countdown through its record.
  b->Piece()->SetFallBackTime(b->Piece()->FallBackTime() + 5);
  EXPECT_EQ(view->timeText->text(), "8");
  EXPECT_FALSE(view->isWarning);
  EXPECT_FALSE(rt::tw::IsTweening(view->BlinkTweenId()));
  EXPECT_EQ(rt::Color32(view->timeText->color()), grey);
}

TEST_F(TimeBombTest, ANewBombCountsFromTheLevelsCountdownAndAnUnplayableOneIsLoggedAndReplaced) {
  level->defaultFallBackTime = 6;
  EXPECT_EQ(LayBomb(1, 1, 6)->Piece()->FallBackTime(), 6);
  Cell(2, 1)->ResetPiece(PieceKind<TimeBombPiece>(), 0, -1);
  EXPECT_EQ(Cell(2, 1)->Piece()->FallBackTime(), 6);
  rt::LogCapture capture;
  level->defaultFallBackTime = 0;
  Cell(3, 1)->ResetPiece(PieceKind<TimeBombPiece>(), 0, -1);
  EXPECT_EQ(Cell(3, 1)->Piece()->FallBackTime(), TimeBombPiece::kFallBackTime);
  EXPECT_EQ(capture.Count(LogType::Error, "defaultFallBackTime is 0"), 1);
}

TEST_F(TimeBombTest, ACountdownBelowZeroIsAssertedAndShownAllTheSame) {
  Board* b = LayBomb(0, 0, 0);
  rt::LogCapture capture;
  QKVRelay::FireOnPlayerMove();
  EXPECT_EQ(b->Piece()->FallBackTime(), -1);
  EXPECT_EQ(View(b)->timeText->text(), "-1");
  EXPECT_EQ(capture.Count(LogType::Exception, "Timebomb.FallBackTime"), 1);
}

TEST_F(TimeBombTest, DefusingABombOnACollectLevelReportsTheBombsLeft) {
  level->isGetTimeBombGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectTimeBomb, "bombs");
  watch.Watch(QKVRelay::OnCollectTimeBombForDisplay, "display");
  Board* first = LayBomb(1, 1, 9);
  LayBomb(3, 1, 9);
  LayBomb(5, 1, 9);
  EXPECT_EQ(events, (std::vector<std::string>{"display 1", "display 2", "display 3"}));
  events.clear();
  gm->SetState(QKV_GAMESTATE::PLAY);
  first->Hit(true, true, 0.f, 0);
  EXPECT_EQ(Sounding("destroy_timebomb"), 1);
  Run(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"bombs 2", "display 2"}));
  EXPECT_EQ(gm->TimeBombCount(), 2);
  EXPECT_EQ(TimeBomb::TotalCount(), 2);
}

TEST_F(TimeBombTest, TheTimeBombPhaseNotesARunOutBombAfreshEveryTurn) {
  Board* b = LayBomb(6, 6, 1);
  gm->timebombPump->Next();
  EXPECT_FALSE(gm->ExplodedBomb);
  QKVRelay::FireOnPlayerMove();
  EXPECT_EQ(gm->timebombPump->Next(), gm->snowmanPump);
  EXPECT_TRUE(gm->ExplodedBomb);
  b->RemovePiece();
  Run(0.1);
  gm->timebombPump->Next();
  EXPECT_FALSE(gm->ExplodedBomb);
}

// ---- A level lost to a bomb, moved through link input ----

class TimeBombLevelTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    level->defaultFallBackTime = 9;
  }
  void Bomb(int x, int y, int countdown) {
    SetPiece(x, y, Data::PieceCode::TimeBombPiece);
    ControllerTest::At(level->fallBackTime, x, y) = countdown;
  }
  // A link of three in the link colour on the bottom row, far from the bombs.
  void Move() {
    const std::vector<Point> path = {{0, 0}, {1, 0}, {2, 0}};
    Paint(path);
    Drag(path);
  }
};

TEST_F(TimeBombLevelTest, TwoBombsRunOutALargeThenASmallExplosionAndTheLevelEndsASecondLaterByTheBomb) {
  Bomb(6, 6, 1);
  Bomb(5, 7, 1);  // a higher cell index than (6, 6); neither falls after the move
  Bomb(4, 4, 5);
  Ready();
  Move();
  ASSERT_TRUE(RunUntil(PUMP_STATE::FAIL, 300));
  Frame();  // the fail phase takes the level
  ASSERT_EQ(gm->State(), QKV_GAMESTATE::FINAL);
  EXPECT_TRUE(gm->ExplodedBomb);
  ASSERT_EQ(InUse("BombExplosion_L"), 1);
  EXPECT_EQ(InUse("BombExplosion_S"), 1);
  rt::GameObject* large = QVPool::GetUsingItems("BombExplosion_L").front();
  EXPECT_NEAR(large->transform()->position().x, Cell(6, 6)->Position().x, 0.01f);
  EXPECT_NEAR(large->transform()->position().z, Cell(6, 6)->Piece()->Position().z - 10.f, 0.01f);
  Run(0.9);
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::FINAL);
  Run(0.2);
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::OVER);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::TIMEBOMB);
  EXPECT_TRUE(gm->DidGameOverByTimeBomb());
}

TEST_F(TimeBombLevelTest, TheLastMoveBringingABombToZeroEndsTheLevelByTheMoveLimitWithoutAnExplosion) {
  level->allowedMoves = 1;
  Bomb(6, 6, 1);
  Ready();
  Move();
  for (int i = 0; i < 300 && gm->State() != QKV_GAMESTATE::OVER; ++i) Frame();
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::OVER);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::MOVE);
  EXPECT_EQ(InUse("BombExplosion_L") + InUse("BombExplosion_S"), 0);
}

TEST_F(TimeBombLevelTest, ABombInTheLinkThatReachesZeroIsDefusedByThatLink) {
  Bomb(1, 0, 1);
  Ready();
  // The bomb in the link's colour, one move from running out.
  Cell(1, 0)->ResetPiece(gm->PieceTypeAt(static_cast<int>(Data::PieceCode::TimeBombPiece)), kLinkColor, -1);
  Cell(1, 0)->Piece()->SetFallBackTime(1);
  Paint({{0, 0}, {2, 0}});
  Drag({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 300));
  EXPECT_FALSE(gm->ExplodedBomb);
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
  EXPECT_EQ(gm->TimeBombCount(), 0);
}

TEST_F(TimeBombLevelTest, AfterItsMovesABombDropsInDownAnEmptiedColumnAndCountsFromTheNextMove) {
  level->enableTimeBomb = true;
  level->movePerTimeBomb = 1;
  level->maxTimeBombCount = 1;
  level->timeBombSpawnCountPerMove = 1;
  Ready();
  ASSERT_EQ(gm->TimeBombCount(), 0);
  Move();
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 300));
  ASSERT_EQ(gm->TimeBombCount(), 1);
  EXPECT_EQ(TimeBomb::TotalCount(), 1);
  Board* bomb = nullptr;
  for (Board* b : gm->Boards())
    if (b->IsFilled() && b->PD()->Is(Data::PieceCode::TimeBombPiece)) bomb = b;
  ASSERT_NE(bomb, nullptr);
  EXPECT_LE(bomb->X(), 2);
  EXPECT_EQ(bomb->Piece()->FallBackTime(), 9);  // the move that brought it did not count for it
  // The board holds the maximum: the next move, in other columns, brings none.
  Run(1.0);
  const std::vector<Point> path = {{6, 0}, {7, 0}, {8, 0}};
  Paint(path);
  Drag(path);
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 300));
  EXPECT_EQ(gm->TimeBombCount(), 1);
  EXPECT_EQ(bomb->Piece()->FallBackTime(), 8);
}

TEST_F(TimeBombLevelTest, AnExplosionOfTheLevelBeforeDoesNotEndTheNextLevel) {
  Bomb(6, 6, 1);
  Ready();
  Move();
  ASSERT_TRUE(RunUntil(PUMP_STATE::FAIL, 300));
  Run(0.3);
  gm->Reset(level.get(), true);  // a set-up that keeps the controller's routines
  gm->StartGame();
  Run(1.5);
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::NONE);
}

// ---- Carried off by a belt ----

class CarriedOffTest : public BeltTest {};

// A bomb on a collect-time-bomb level, or a doughnut on a doughnut level, that the belt carries off
// sets the goal display to the pieces of its kind still shown (the copy that came in included).
TEST_F(CarriedOffTest, AGoalPieceCarriedOffABeltShowsThoseLeftOnTheBoard) {
  struct Row {
    const char* name;
    Data::PieceCode code;
    bool Data::Level::*goal;
    QKVEvent<void(int)>* display;
  };
  const Row rows[] = {{"time bomb", Data::PieceCode::TimeBombPiece, &Data::Level::isGetTimeBombGame,
                       &QKVRelay::OnCollectTimeBombForDisplay},
                      {"doughnut", Data::PieceCode::MagicBubblePiece, &Data::Level::isDoughnutGame,
                       &QKVRelay::OnCollectDoughnutForDisplay}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    level->isGetTimeBombGame = level->isDoughnutGame = false;
    (*level).*r.goal = true;
    level->defaultFallBackTime = 9;
    BeltToTheRight(2, 4, 3);
    FixAllColours();
    SetPiece(4, 4, r.code, 1);  // at the belt's end
    SetPiece(7, 7, r.code, 1);
    LayStill();
    std::vector<std::string> events;
    RelayWatch watch(events);
    watch.Watch(*r.display, "display");
    EXPECT_EQ(Visit(), gm->colorChangerPump);
    ASSERT_TRUE(Cell(2, 4)->PD()->Is(r.code));  // the copy came in
    // The copy's creation counts it with both still there; the one carried off is gone at the end.
    EXPECT_EQ(events, (std::vector<std::string>{"display 3", "display 2"}));
  }
}

}  // namespace
}  // namespace puzzletest
