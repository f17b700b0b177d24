// The conveyor phase: open belts cycle their pieces through the exit and back in at the entrance, loops
// rotate, tokens travel with their pieces, gaps move, treasures on exits are collected after the move,
// and malformed belts are refused at the level reset without holding the turn loop.
#include <functional>

#include "BeltFixture.h"
#include "engine/InputFixture.h"
#include "framework/pool/QVPool.h"

namespace puzzletest {
namespace {

using Data::PieceCode;
using LogType = rt::LogType;

class ConveyorPumpTest : public BeltTest {
 protected:
  GamePiece* PieceAt(int x, int y) const { return Cell(x, y)->Piece(); }
  // Records each piece the phase carries off the board, with its kind and colour as it left.
  struct Removed {
    GamePiece* gp;
    PieceDefinition* kind;
    int color;
    bool viewBack;
  };
  std::vector<Removed> removed;
  void WatchRemovals() {
    QKVRelay::OnRemovedPieceByConveyor.Add([this](GamePiece* gp) {
      removed.push_back({gp, gp->PD(), gp->ColorIndex, gp->GO() && !QVPool::IsOccupied(gp->GO())});
    });
  }
};

TEST_F(ConveyorPumpTest, AnOpenBeltSendsItsEndPieceOutAndACopyIn) {
  BeltToTheRight(2, 4, 3);
  FixAllColours();
  LayStill();
  ASSERT_EQ(Pump()->conveyors.size(), 1u);
  GamePiece* a = PieceAt(2, 4);
  GamePiece* b = PieceAt(3, 4);
  GamePiece* c = PieceAt(4, 4);
  const int cColor = c->ColorIndex;
  WatchRemovals();

  EXPECT_EQ(Pump()->Next(), Pump());  // the pieces are on their way
  EXPECT_EQ(Pump()->moveCount, 4);
  // The copy comes in from the cell before the entrance, in front of the belt.
  rt::GameObject* copyView = PieceAt(2, 4)->GO();
  EXPECT_FLOAT_EQ(copyView->transform()->position().x, Cell(1, 4)->Position().x);
  EXPECT_FLOAT_EQ(copyView->transform()->localPosition().z, ConveyorPump::MOVE_DEPTH);
  EXPECT_FALSE(Cell(3, 4)->IsStable());  // moving cells are not stable until their piece arrives
  EXPECT_TRUE(removed.empty());

  EXPECT_EQ(Visit(), gm->colorChangerPump);
  EXPECT_EQ(PieceAt(3, 4), a);
  EXPECT_EQ(PieceAt(4, 4), b);
  GamePiece* copy = PieceAt(2, 4);
  EXPECT_NE(copy, c);
  EXPECT_TRUE(GameManager::IsNormalKind(copy->PD()));
  EXPECT_EQ(copy->ColorIndex, cColor);
  EXPECT_EQ(copy->GO()->transform()->position(), Cell(2, 4)->Position());
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].gp, c);
  EXPECT_TRUE(GameManager::IsNormalKind(removed[0].kind));  // the event still sees what left
  EXPECT_EQ(removed[0].color, cColor);
  EXPECT_TRUE(removed[0].viewBack);  // its view is back in the pool
  EXPECT_TRUE(gm->IsAllBoardStable());
  // Every belt cell played its movement.
  for (int x = 2; x <= 4; ++x) EXPECT_TRUE(ViewAt(x, 4)->IsStraight);
}

TEST_F(ConveyorPumpTest, AClosedLoopRotatesAndSendsNothingOut) {
  // A clockwise ring of four cells; its belt starts at its lowest cell index, (5,4).
  Belt(5, 4, "MIDDLE", "RIGHT", "UP");
  Belt(5, 5, "MIDDLE", "DOWN", "RIGHT");
  Belt(6, 5, "MIDDLE", "LEFT", "DOWN");
  Belt(6, 4, "MIDDLE", "UP", "LEFT");
  LayStill();
  ASSERT_EQ(Pump()->conveyors.size(), 1u);
  EXPECT_EQ(Pump()->conveyors[0], (std::vector<Board*>{Cell(5, 4), Cell(5, 5), Cell(6, 5), Cell(6, 4)}));
  GamePiece* bl = PieceAt(5, 4);
  GamePiece* tl = PieceAt(5, 5);
  GamePiece* tr = PieceAt(6, 5);
  GamePiece* br = PieceAt(6, 4);
  WatchRemovals();
  EXPECT_EQ(Visit(), gm->colorChangerPump);
  EXPECT_EQ(PieceAt(5, 5), bl);
  EXPECT_EQ(PieceAt(6, 5), tl);
  EXPECT_EQ(PieceAt(6, 4), tr);
  EXPECT_EQ(PieceAt(5, 4), br);
  EXPECT_TRUE(removed.empty());
}

TEST_F(ConveyorPumpTest, TokensTravelWithTheirPiecesAndComeBackInAtTheStart) {
  BeltToTheRight(2, 4, 3);
  LayStill();
  Cell(2, 4)->ResetBreaker(LineBreaker::TYPE::Horizontal);
  Cell(4, 4)->ResetBreaker(LineBreaker::TYPE::Vertical);
  LineBreaker* first = Cell(2, 4)->Breaker();
  LineBreaker* last = Cell(4, 4)->Breaker();
  Visit();
  EXPECT_EQ(Cell(3, 4)->Breaker(), first);
  EXPECT_EQ(first->Owner(), Cell(3, 4));
  EXPECT_FLOAT_EQ(first->Position().x, Cell(3, 4)->Position().x);
  EXPECT_EQ(Cell(4, 4)->Breaker(), nullptr);
  EXPECT_TRUE(last->IsRemoved());
  ASSERT_NE(Cell(2, 4)->Breaker(), nullptr);
  EXPECT_NE(Cell(2, 4)->Breaker(), last);
  EXPECT_EQ(Cell(2, 4)->Breaker()->Type(), LineBreaker::TYPE::Vertical);
  EXPECT_TRUE(Cell(2, 4)->Breaker()->IsStable());
  EXPECT_FLOAT_EQ(Cell(2, 4)->Breaker()->Position().x, Cell(2, 4)->Position().x);
}

TEST_F(ConveyorPumpTest, AnEmptyCellMovesAsAGap) {
  BeltToTheRight(2, 4, 4);
  LayStill();
  GamePiece* a = PieceAt(2, 4);
  GamePiece* d = PieceAt(5, 4);
  const int dColor = d->ColorIndex;
  Cell(3, 4)->RemovePiece();
  const int records = gm->PieceRecordCount();
  Visit();
  EXPECT_EQ(PieceAt(3, 4), a);
  EXPECT_FALSE(Cell(4, 4)->IsFilled());  // the gap came on
  EXPECT_TRUE(Cell(5, 4)->IsFilled());   // the piece before the gap
  EXPECT_NE(PieceAt(2, 4), d);
  EXPECT_EQ(PieceAt(2, 4)->ColorIndex, dColor);
  EXPECT_LE(gm->PieceRecordCount(), records + 1);  // the gap's record was let go, not kept
  // A belt that carries nothing passes at once.
  for (int x = 2; x <= 5; ++x) Cell(x, 4)->RemovePiece();
  EXPECT_EQ(Pump()->Next(), gm->colorChangerPump);
}

// A move through the real link input: the treasure the belt carries onto an exit is collected after the
// belts have moved; one that was already standing on an exit while nothing moved stays.
class ConveyorMoveTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    for (int x = 2; x <= 4; ++x) {
      SetPanel(x, 1, Data::PanelCode::ConveyorPanel);
      level->panelInfos[static_cast<size_t>(Data::ArrayIndex(x, 1))] =
          std::string("{\"Type\":\"") + (x == 2 ? "BEGIN" : x == 4 ? "END" : "MIDDLE") +
          "\",\"In\":\"LEFT\",\"Out\":\"RIGHT\",\"ImageType\":\"DEFAULT\"}";
    }
    SetPiece(3, 1, PieceCode::IcePopPiece);
    level->isTreasureGame = true;
    level->icePop = 3;
    level->treasureGoal = {4, 1};
  }
};

TEST_F(ConveyorMoveTest, ATreasureCarriedOntoAnExitIsCollectedAfterTheMove) {
  Ready({{0, 8}, {1, 8}, {2, 8}});
  ASSERT_TRUE(Cell(3, 1)->PD()->IsTreasurePiece());
  Drag({{0, 8}, {1, 8}, {2, 8}});
  ASSERT_TRUE(RunUntil(PUMP_STATE::CONVEYOR));
  EXPECT_EQ(gm->IcePopCollectCount, 0);  // not before the belts have moved
  ASSERT_TRUE(RunUntil(PUMP_STATE::COLORCHANGER));
  EXPECT_EQ(gm->IcePopCollectCount, 1);
  EXPECT_FALSE(Cell(4, 1)->IsFilled() && Cell(4, 1)->PD()->IsTreasurePiece());
}

TEST_F(BeltTest, ATreasureOnAnExitStaysWhenNothingMoved) {
  SetPiece(6, 0, PieceCode::IcePopPiece);
  level->isTreasureGame = true;
  level->icePop = 3;
  level->treasureGoal = {6, 0};
  LayStill();
  EXPECT_EQ(Pump()->Next(), gm->colorChangerPump);  // no belts: the visit passes at once
  EXPECT_TRUE(Cell(6, 0)->PD()->IsTreasurePiece());
  EXPECT_EQ(gm->IcePopCollectCount, 0);
}

// Belts the level data gets wrong: each refused with a logged error at the reset, the rest of the board
// laid as it is, and the phase passing on.
class MalformedBeltTest : public BeltTest {
 public:
  using BeltTest::Belt;
  using BeltTest::BeltToTheRight;
};

struct BadBelt {
  const char* name;
  std::function<void(MalformedBeltTest&)> lay;
  const char* error;
  size_t belts;  // the well-formed belts that remain
};

TEST_F(MalformedBeltTest, IsRefusedAtTheResetAndNeverHoldsThePhase) {
  const BadBelt cases[] = {
      {"a belt that loops back without an END cell",
       [](MalformedBeltTest& m) {
         m.Belt(1, 4, "BEGIN", "LEFT", "RIGHT");
         m.Belt(2, 4, "MIDDLE", "LEFT", "RIGHT");
         m.Belt(3, 4, "MIDDLE", "LEFT", "UP");
         m.Belt(3, 5, "MIDDLE", "DOWN", "LEFT");
         m.Belt(2, 5, "MIDDLE", "RIGHT", "DOWN");
       },
       "the conveyor belt from [1,4] goes on to [2,4], which does not come from [2,5]", 0},
      {"a cell whose next cell points back",
       [](MalformedBeltTest& m) {
         m.Belt(2, 4, "BEGIN", "LEFT", "RIGHT");
         m.Belt(3, 4, "MIDDLE", "LEFT", "LEFT");
       },
       "the conveyor belt from [2,4] goes out of [3,4] where it came in", 0},
      {"a belt leaving the board",
       [](MalformedBeltTest& m) {
         m.Belt(7, 4, "BEGIN", "LEFT", "RIGHT");
         m.Belt(8, 4, "MIDDLE", "LEFT", "RIGHT");
       },
       "the conveyor belt from [7,4] leaves the board at [8,4]", 0},
      {"a belt leaving the belt",
       [](MalformedBeltTest& m) { m.Belt(2, 4, "BEGIN", "DOWN", "UP"); },
       "the conveyor belt from [2,4] leaves the belt at [2,5]", 0},
      {"an END without a BEGIN",
       [](MalformedBeltTest& m) {
         m.Belt(2, 4, "MIDDLE", "LEFT", "RIGHT");
         m.Belt(3, 4, "END", "LEFT", "RIGHT");
       },
       "the conveyor belt from [2,4] ends at [3,4] without a BEGIN cell", 0},
      {"a second belt running into the first",
       [](MalformedBeltTest& m) {
         m.BeltToTheRight(2, 4, 3);
         m.Belt(3, 5, "BEGIN", "UP", "DOWN");
       },
       "the conveyor belt from [3,5] goes on to [3,4], which does not come from [3,5]", 1},
      {"a belt running into the start of another",
       [](MalformedBeltTest& m) {
         m.BeltToTheRight(4, 4, 2);
         m.Belt(3, 4, "BEGIN", "LEFT", "RIGHT");
       },
       "the conveyor belt from [3,4] runs into the start of a belt at [4,4]", 1},
  };
  for (const BadBelt& c : cases) {
    SCOPED_TRACE(c.name);
    level = nibtest::MakeLevel("test.level");
    gm->SetCurrentLevel(level.get());
    c.lay(*this);
    rt::LogCapture capture;
    LayStill();
    EXPECT_EQ(capture.Count(LogType::Error, c.error), 1);
    EXPECT_EQ(capture.Count(LogType::Error, "its cells play as ordinary cells"), 1);
    EXPECT_EQ(Pump()->conveyors.size(), c.belts);
    EXPECT_EQ(Visit(), gm->colorChangerPump);
    EXPECT_TRUE(gm->IsAllBoardStable());
  }
  // Played through the turn loop, such a level settles and waits for input.
  level = nibtest::MakeLevel("test.level");
  gm->SetCurrentLevel(level.get());
  cases[0].lay(*this);
  Play();
  EXPECT_TRUE(RunUntil(PUMP_STATE::IDLE));
}

}  // namespace
}  // namespace puzzletest
