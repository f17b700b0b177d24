// The penguin: its climb in the jump phase (holes jumped over, the top edge, what holds it), its spawn
// (chance, room, goal, the colour it takes, the cells passed over), its collection, and a penguin level
// played through link input with spawn cells off the board.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/InputFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "pieces/creatures/PenguinPiece.h"
#include "pieces/blockers/StonePiece.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

class PenguinTest : public LayersTest {
 protected:
  Board* LayPenguin(int x, int y, int color = 3) {
    Board* b = Cell(x, y);
    b->ResetPiece(PieceKind<PenguinPiece>(), color, -1);
    return b;
  }
  void Hole(int x, int y) {
    Cell(x, y)->RemovePiece();
    Cell(x, y)->ResetPanel(PanelKind<EmptyPanel>(), -1, {});
  }
  // One pass of the jump phase with its jumps played to the end.
  void JumpPass() {
    if (gm->penguinJumpPump->Next() != gm->penguinJumpPump) return;
    Run(PenguinJumpPump::kJumpSeconds + 0.1);
    EXPECT_EQ(gm->penguinJumpPump->Next(), gm->penguinSpawnPump);
  }
  static bool IsPenguin(const Board* b) { return b->IsFilled() && b->PD()->Is(Data::PieceCode::PenguinPiece); }
};

TEST_F(PenguinTest, APenguinJumpsOverHolesSwappingWithThePieceAboveAndItsTrackerFollows) {
  LayPenguin(4, 2, 1);
  Hole(4, 3);
  Hole(4, 4);
  LayNormal(4, 5, 2);
  Board* from = Cell(4, 2);
  Board* to = Cell(4, 5);
  ASSERT_EQ(gm->penguinJumpPump->Next(), gm->penguinJumpPump);
  EXPECT_EQ(gm->penguinJumpPump->JumpCount(), 1);
  EXPECT_EQ(from->State(), Board::STATE::SWAP);
  EXPECT_EQ(to->State(), Board::STATE::SWAP);
  EXPECT_EQ(gm->penguinJumpPump->Next(), gm->penguinJumpPump);  // waits for the views
  Run(PenguinJumpPump::kJumpSeconds + 0.1);
  EXPECT_TRUE(IsPenguin(to));
  EXPECT_EQ(to->ColorIndex(), 1);
  EXPECT_TRUE(GameManager::IsNormalKind(from->PD()));
  EXPECT_EQ(from->ColorIndex(), 2);
  for (Board* b : {from, to}) {
    EXPECT_EQ(b->State(), Board::STATE::STABLE);
    EXPECT_NEAR(b->Piece()->GO()->transform()->position().y, b->Position().y, 1e-3);
    EXPECT_EQ(b->Piece()->View()->PT->PT, b->PT);
  }
  EXPECT_EQ(gm->penguinJumpPump->Next(), gm->penguinSpawnPump);
}

TEST_F(PenguinTest, APenguinWithNothingAboveBecomesANormalPieceOfItsColour) {
  LayPenguin(2, 8, 4);
  LayPenguin(6, 6, 0);
  Hole(6, 7);
  Hole(6, 8);
  ASSERT_EQ(Penguin::TotalCount, 2);
  EXPECT_EQ(gm->penguinJumpPump->Next(), gm->penguinSpawnPump);  // no jump: straight on
  for (auto [x, y, color] : {std::tuple{2, 8, 4}, std::tuple{6, 6, 0}}) {
    EXPECT_TRUE(GameManager::IsNormalKind(Cell(x, y)->PD())) << x;
    EXPECT_EQ(Cell(x, y)->ColorIndex(), color);
  }
  Frame();
  EXPECT_EQ(Penguin::TotalCount, 0);
}

TEST_F(PenguinTest, WhatHoldsAPenguinInPlace) {
  // A stick on the penguin's top edge, a stone above, a penguin above that cannot move itself.
  LayPenguin(1, 3);
  LayNormal(1, 4);
  Cell(1, 3)->SetBlockerHDurability(0);
  LayPenguin(3, 3);
  Cell(3, 4)->ResetPiece(PieceKind<StonePiece>(), 0, -1);
  LayPenguin(5, 3);
  LayPenguin(5, 4);
  Cell(5, 5)->ResetPiece(PieceKind<StonePiece>(), 3, -1);
  // A stack that can climb: the upper one goes, the lower waits for the next turn rather than
  // moving the piece just sent down a second time.
  LayPenguin(7, 3);
  LayPenguin(7, 4);
  LayNormal(7, 5, 2);
  JumpPass();
  for (Point p : {Point{1, 3}, Point{3, 3}, Point{5, 3}, Point{5, 4}, Point{7, 3}, Point{7, 5}})
    EXPECT_TRUE(IsPenguin(gm->Item(p))) << p.ToString();
  EXPECT_TRUE(GameManager::IsNormalKind(Cell(7, 4)->PD()));
  JumpPass();
  EXPECT_TRUE(IsPenguin(Cell(7, 4)));
  EXPECT_TRUE(GameManager::IsNormalKind(Cell(7, 3)->PD()));
}

TEST_F(PenguinTest, ATokenOnTheCellAboveFallsIntoThePenguinsCell) {
  LayPenguin(0, 0);
  LayNormal(0, 1);
  Cell(0, 1)->ResetBreaker(LineBreaker::TYPE::Horizontal, false);
  LineBreaker* token = Cell(0, 1)->Breaker();
  JumpPass();
  EXPECT_EQ(Cell(0, 0)->Breaker(), token);
  EXPECT_EQ(Cell(0, 1)->Breaker(), nullptr);
  EXPECT_TRUE(IsPenguin(Cell(0, 1)));
}

// ---- Spawning ----

class PenguinSpawnTest : public PenguinTest {
 protected:
  void SetUp() override {
    PenguinTest::SetUp();
    for (Board* b : gm->Boards()) b->ResetPiece(Normal(), (b->X() + b->Y()) % 4, -1);
    level->penguinSpawn = {2, 0, 5, 0};
    level->chanceToPenguinSpawn = 100;
    level->maxPenguinOnScreen = 3;
    // The checked spawn cells are taken at the level's reset; here the board is laid by hand.
    gm->Reset(level.get());
    for (Board* b : gm->Boards()) {
      b->ResetPanel(Basic(), -1, {});
      b->ResetPiece(Normal(), (b->X() + b->Y()) % 4, -1);
    }
    gm->SetState(QKV_GAMESTATE::PLAY);
  }
  int Spawns(int turns) {
    int n = 0;
    for (int i = 0; i < turns; ++i) {
      const int before = Penguin::TotalCount;
      if (gm->penguinSpawnPump->Next() == gm->penguinSpawnPump) {
        Run(PenguinSpawnPump::kGrowSeconds + 0.1);
        gm->penguinSpawnPump->Next();
      }
      n += Penguin::TotalCount - before;
    }
    return n;
  }
};

TEST_F(PenguinSpawnTest, ASpawnedPenguinKeepsTheColourOfThePieceItReplacesAndGrowsIn) {
  // Orange has no weight on this level: a colour drawn afresh could never be orange.
  Cell(2, 0)->ResetPiece(Normal(), 4, -1);
  Cell(5, 0)->ResetPiece(Normal(), 4, -1);
  ASSERT_EQ(gm->penguinSpawnPump->Next(), gm->penguinSpawnPump);
  Board* spawned = IsPenguin(Cell(2, 0)) ? Cell(2, 0) : Cell(5, 0);
  ASSERT_TRUE(IsPenguin(spawned));
  EXPECT_EQ(spawned->ColorIndex(), 4);
  EXPECT_EQ(spawned->State(), Board::STATE::SWAP);
  EXPECT_LT(spawned->Piece()->GO()->transform()->localScale().x, 0.01f);
  Run(PenguinSpawnPump::kGrowSeconds + 0.1);
  EXPECT_EQ(spawned->State(), Board::STATE::STABLE);
  EXPECT_NEAR(spawned->Piece()->GO()->transform()->localScale().x, spawned->Piece()->orgScale.x, 1e-3);
  EXPECT_NE(gm->penguinSpawnPump->Next(), gm->penguinSpawnPump);  // the end of the turn decides
  EXPECT_EQ(Penguin::TotalCount, 1);
}

TEST_F(PenguinSpawnTest, ChanceRoomAndGoalDecideHowManyMaySpawn) {
  struct Case {
    int chance, maxOnScreen, onBoard;
    bool goal;
    int needed, collected, expected;
  };
  const Case cases[] = {
      {0, 3, 0, false, 0, 0, 0},    // chance 0 never
      {100, 3, 1, false, 0, 0, 2},  // the room on screen
      {100, 3, 4, false, 0, 0, 0},  // no room, never negative
      {100, 3, 1, true, 3, 2, 0},   // 1 standing and 2 collected: the goal of 3 needs none
      {100, 3, 0, true, 3, 2, 1},
  };
  for (const Case& c : cases) {
    level->chanceToPenguinSpawn = c.chance;
    level->maxPenguinOnScreen = c.maxOnScreen;
    level->isPenguinGame = c.goal;
    level->numberOfPenguin = c.needed;
    gm->PenguinMatchCount = c.collected;
    for (Board* b : gm->Boards()) b->ResetPiece(Normal(), 0, -1);
    for (int i = 0; i < c.onBoard; ++i) LayPenguin(i, 8);
    Frame();
    EXPECT_EQ(gm->penguinSpawnPump->GetSpawnableCountOfPenguin(), c.expected) << c.chance << " " << c.onBoard;
  }
}

TEST_F(PenguinSpawnTest, ChanceZeroNeverSpawnsAndAHundredSpawnsOneATurnWhileThereIsRoom) {
  level->chanceToPenguinSpawn = 0;
  EXPECT_EQ(Spawns(20), 0);
  level->chanceToPenguinSpawn = 100;
  level->maxPenguinOnScreen = 2;
  EXPECT_EQ(Spawns(1), 1);
  EXPECT_EQ(Spawns(1), 1);
  EXPECT_EQ(Spawns(3), 0);  // both spawn cells hold penguins, and the screen is full
}

TEST_F(PenguinSpawnTest, SpawnCellsThatCannotTakeAPenguinArePassedOver) {
  // (2, 0) holds a token; (5, 0) is not a basic cell: no cell takes one.
  Cell(2, 0)->ResetBreaker(LineBreaker::TYPE::Vertical, false);
  Cell(5, 0)->ResetPanel(PanelKind<FrostPanel>(), 0, {});
  EXPECT_EQ(Spawns(5), 0);
  // Only (5, 0) back to an ordinary cell: that one is drawn, whatever the order.
  Cell(5, 0)->ResetPanel(Basic(), -1, {});
  EXPECT_EQ(Spawns(1), 1);
  EXPECT_TRUE(IsPenguin(Cell(5, 0)));
}

TEST_F(PenguinSpawnTest, AReplacedDoughnutRefreshesTheDoughnutGoal) {
  level->isDoughnutGame = true;
  level->penguinSpawn = {2, 0};
  gm->Reset(level.get());
  LayBasicBoard();
  for (Board* b : gm->Boards()) b->ResetPiece(Normal(), 1, -1);
  Cell(2, 0)->ResetPiece(PieceKind<MagicBubblePiece>(), 0, 0);
  Cell(7, 7)->ResetPiece(PieceKind<MagicBubblePiece>(), 0, 0);
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectDoughnutForDisplay, "doughnuts");
  gm->SetState(QKV_GAMESTATE::PLAY);
  Spawns(1);
  EXPECT_TRUE(IsPenguin(Cell(2, 0)));
  EXPECT_EQ(Cell(2, 0)->ColorIndex(), 0);  // a blocker has no colour of its own: its kind's
  EXPECT_EQ(events, std::vector<std::string>{"doughnuts 1"});
}

// ---- Collecting ----

TEST_F(PenguinTest, EveryPenguinDestroyedCountsAndReportsWhatIsLeftNeverBelowZero) {
  level->isPenguinGame = true;
  level->numberOfPenguin = 3;
  gm->shadedScore = 100;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainPenguin, "remain");
  watch.Watch(QKVRelay::OnChangeRemainPenguinForDisplay, "display");
  for (int x = 0; x < 4; ++x) LayPenguin(x, 4);
  Cell(3, 4)->SetShadedDurability(0);
  int score = 0;
  for (int x = 0; x < 4; ++x) score = Cell(x, 4)->Hit(false, true, 0.f, 0);
  EXPECT_EQ(score, PieceKind<PenguinPiece>()->destroyScore + 100);
  EXPECT_EQ(Cell(3, 4)->ShadedDurability(), -1);
  EXPECT_EQ(gm->PenguinMatchCount, 4);
  Run(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"remain 2", "remain 1", "remain 0", "remain 0", "display 2", "display 1",
                                              "display 0", "display 0"}));
  // Not a penguin level: counted and reported, nothing flies.
  level->isPenguinGame = false;
  events.clear();
  LayPenguin(0, 4);
  Cell(0, 4)->Hit(false, true, 0.f, 0);
  Run(1.0);
  EXPECT_EQ(events, std::vector<std::string>{"remain 0"});
  EXPECT_EQ(gm->PenguinMatchCount, 5);
}

TEST_F(PenguinTest, TheFlyingPenguinIsDressedInTheCollectedPenguinsColour) {
  level->isPenguinGame = true;
  LayPenguin(4, 4, 2);
  Cell(4, 4)->Hit(false, true, 0.f, 0);
  ASSERT_EQ(InUse("GainedPenguin"), 1);
  auto* gained = QVPool::GetUsingItems("GainedPenguin").front()->GetComponent<GainedPenguin>();
  ASSERT_NE(gained->body->sprite(), nullptr);
  EXPECT_EQ(gained->body->sprite()->name, "penguin_body_green");
  EXPECT_EQ(gained->wingL->sprite()->name, "penguin_wing_green");
}

// ---- A penguin level played through link input ----

class PenguinLevelTest : public InputTest {};

TEST_F(PenguinLevelTest, SpawnCellsOffTheBoardAreLoggedAndThePenguinsSpawnAndClimbOnTheOthers) {
  level->isPenguinGame = true;
  level->numberOfPenguin = 5;
  level->chanceToPenguinSpawn = 100;
  level->maxPenguinOnScreen = 1;
  level->penguinSpawn = {6, 0, 12, 3, 4, -2};
  rt::LogCapture capture;
  Ready({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(capture.Count(rt::LogType::Error, "penguinSpawn"), 2);
  Drag({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(RunUntil(PUMP_STATE::PENGUIN_SPAWN, 400));
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 200));
  ASSERT_TRUE(gm->Item(6, 0)->IsFilled());
  EXPECT_TRUE(gm->Item(6, 0)->PD()->Is(Data::PieceCode::PenguinPiece));
  Paint({{0, 0}, {1, 0}, {2, 0}});
  Frame();
  Drag({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(RunUntil(PUMP_STATE::PENGUIN_SPAWN, 400));
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 200));
  EXPECT_TRUE(gm->Item(6, 1)->PD()->Is(Data::PieceCode::PenguinPiece));
  EXPECT_FALSE(gm->Item(6, 0)->PD()->Is(Data::PieceCode::PenguinPiece));  // one on screen at most
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
}

}  // namespace
}  // namespace puzzletest
