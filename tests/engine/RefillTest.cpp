// The refill of the cells, pass by pass as the drop phase runs it: falls from above (past holes, not
// past obstructions), from the upper diagonals in turn, spawns at the top where the level lets pieces
// appear, the portal hand-over, and two tokens meeting in one cell.
#include "ControllerFixture.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

class RefillTest : public ControllerTest {
 protected:
  std::vector<LineBreaker*> Queued() const {
    const auto& q = gm->PerformPowerWaitingQueue();
    return {q.begin(), q.end()};
  }
  // One pass of the drop phase: every cell, column by column, bottom first.
  void Pass() {
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) Cell(x, y)->StealPiece();
    for (Board* b : gm->Boards()) b->IsStealed = false;
  }
  // Lets the falls under way land.
  void Land() {
    for (int i = 0; i < 120 && !gm->IsAllBoardStable(); ++i) Frame();
    ASSERT_TRUE(gm->IsAllBoardStable());
  }
  // A full board laid, with the turn loop not started (the test runs the passes itself).
  void LayFull() {
    Lay();
    gm->SetState(QKV_GAMESTATE::PAUSE);
  }
  GamePiece* PieceAt(int x, int y) { return Cell(x, y)->Piece(); }
  void Empty(int x, int y) {
    Cell(x, y)->RemovePiece();
    ASSERT_FALSE(Cell(x, y)->IsFilled());
  }
};

TEST_F(RefillTest, AColumnWithAHoleAtTheBottomShiftsDownOneCellPerPass) {
  LayFull();
  std::vector<GamePiece*> column;
  for (int y = 0; y < 9; ++y) column.push_back(PieceAt(2, y));
  Empty(2, 0);
  Pass();
  Land();
  for (int y = 0; y < 8; ++y) EXPECT_EQ(PieceAt(2, y), column[static_cast<size_t>(y + 1)]) << y;
  EXPECT_TRUE(Cell(2, 8)->IsFilled());  // the top spawned

  // Two empty cells: the lower one waits while the upper one takes from above, then fills.
  for (int y = 0; y < 9; ++y) column[static_cast<size_t>(y)] = PieceAt(2, y);
  Empty(2, 0);
  Empty(2, 1);
  Cell(2, 0)->StealPiece();
  EXPECT_FALSE(Cell(2, 0)->IsFilled());
  EXPECT_EQ(PieceAt(2, 1), column[2]);
  for (Board* b : gm->Boards()) b->IsStealed = false;
  Land();
  Pass();
  Land();
  EXPECT_EQ(PieceAt(2, 0), column[2]);
}

TEST_F(RefillTest, HolesAreLookedPastAndObstructionsAreNot) {
  SetPanel(3, 4, PanelCode::EmptyPanel);
  SetPanel(6, 4, PanelCode::InvisibleObstructionPanel);
  LayFull();
  GamePiece* aboveHole = PieceAt(3, 5);
  GamePiece* aboveObstruction = PieceAt(6, 5);
  std::vector<GamePiece*> diagonals = {PieceAt(5, 4), PieceAt(7, 4)};
  Empty(3, 3);
  Empty(6, 3);
  Pass();
  Land();
  EXPECT_EQ(PieceAt(3, 3), aboveHole);
  EXPECT_FALSE(Cell(3, 4)->IsFilled());
  EXPECT_EQ(PieceAt(6, 5), aboveObstruction);
  EXPECT_NE(std::find(diagonals.begin(), diagonals.end(), PieceAt(6, 3)), diagonals.end());
}

TEST_F(RefillTest, DiagonalStealsAlternateStartingWithTheLeft) {
  // Cells under a top stick take only from a diagonal whose column below is full.
  for (int x : {1, 4, 7}) At(level->blockerH, x, 0) = 0;
  LayFull();
  const std::vector<GamePiece*> left = {PieceAt(0, 1), PieceAt(3, 1), PieceAt(6, 1)};
  const std::vector<GamePiece*> right = {PieceAt(2, 1), PieceAt(5, 1), PieceAt(8, 1)};
  const GamePiece* above = PieceAt(1, 1);
  for (int x : {1, 4, 7}) Empty(x, 0);
  Pass();
  Land();
  EXPECT_EQ(PieceAt(1, 0), left[0]);
  EXPECT_EQ(PieceAt(4, 0), right[1]);
  EXPECT_EQ(PieceAt(7, 0), left[2]);
  EXPECT_EQ(PieceAt(1, 1), above);  // never from above the stick
}

TEST_F(RefillTest, PiecesAppearOnlyInTheLevelsSpawnColumns) {
  level->defaultSpawnColumn = {0, 1, 2, 3, 5, 6, 7, 8};
  LayFull();
  Empty(4, 8);
  Empty(3, 8);
  for (int i = 0; i < 3; ++i) {
    Pass();
    Land();
  }
  EXPECT_FALSE(Cell(4, 8)->IsFilled());
  EXPECT_TRUE(Cell(3, 8)->IsFilled());
}

TEST_F(RefillTest, APortalExitReceivesACopyOfThePieceThatLeavesTheEntrance) {
  SetPanel(5, 8, PanelCode::PortalA, 2);
  SetPanel(1, 3, PanelCode::PortalB, 2);
  LayFull();
  RecordingPiece* bomb = AddPieceKind("TimeBombPiece");
  Board* entrance = Cell(5, 8);
  entrance->ResetPiece(bomb, 1, 2);
  entrance->Piece()->SetFallBackTime(5);
  entrance->ResetBreaker(LineBreaker::TYPE::Cross, false);
  entrance->Breaker()->SetState(LineBreaker::STATE::STABLE);
  GamePiece* leaving = entrance->Piece();
  LineBreaker* sinking = entrance->Breaker();
  rt::GameObject* sinkingView = sinking->GO();
  const rt::Vector3 pieceAt = leaving->GO()->transform()->position();
  Empty(1, 3);
  Pass();
  Board* exit = Cell(1, 3);
  ASSERT_TRUE(exit->IsFilled());
  EXPECT_NE(exit->Piece(), leaving);
  EXPECT_EQ(exit->PD(), bomb);
  EXPECT_EQ(exit->ColorIndex(), 1);
  EXPECT_EQ(exit->Piece()->Durability(), 2);
  EXPECT_EQ(exit->Piece()->FallBackTime(), 5);
  ASSERT_TRUE(exit->HasLineBreaker());
  EXPECT_EQ(exit->Breaker()->Type(), LineBreaker::TYPE::Cross);
  // It drops in from one cell above the exit; the entrance's piece sinks into the portal and goes.
  EXPECT_GT(exit->Piece()->Position().y, exit->Position().y + 0.5f * gm->Size());
  EXPECT_FALSE(leaving->PD());
  // The entrance's token sinks with it: from the piece's place, 0.2 nearer the camera, down one cell
  // while it shrinks to 0.3, and it goes when it arrives.
  ASSERT_FALSE(sinking->IsRemoved());
  ASSERT_EQ(sinking->GO(), sinkingView);
  rt::Transform* t = sinkingView->transform();
  EXPECT_NEAR(t->position().x, pieceAt.x, 1e-4f);
  EXPECT_NEAR(t->position().y, pieceAt.y, 1e-4f);
  EXPECT_NEAR(t->position().z, pieceAt.z - 0.2f, 1e-4f);
  Frame();
  EXPECT_LT(t->position().y, pieceAt.y);
  EXPECT_LT(t->localScale().x, 1.f);
  for (int i = 0; i < 120 && !sinking->IsRemoved(); ++i) {
    EXPECT_GE(t->position().y, entrance->Position().y - gm->Size() - 1e-4f);
    Frame();
  }
  EXPECT_TRUE(sinking->IsRemoved());
  Land();
  Frames(30);
  EXPECT_EQ(exit->Piece()->Position().y, exit->Position().y);
  EXPECT_TRUE(entrance->IsFilled());  // refilled from the top in the same pass
}

TEST_F(RefillTest, TwoTokensMeetingInACellBothWaitToFire) {
  LayFull();
  Board* resident = Cell(2, 0);
  Board* falling = Cell(2, 1);
  resident->ResetBreaker(LineBreaker::TYPE::Horizontal, false);
  falling->ResetBreaker(LineBreaker::TYPE::Vertical, false);
  falling->Breaker()->SetState(LineBreaker::STATE::STABLE);
  LineBreaker* residentToken = resident->Breaker();
  LineBreaker* fallingToken = falling->Breaker();
  Empty(2, 0);
  Pass();
  EXPECT_EQ(Queued(), (std::vector<LineBreaker*>{fallingToken}));
  EXPECT_FALSE(falling->HasLineBreaker());
  Land();
  EXPECT_EQ(Queued(), (std::vector<LineBreaker*>{fallingToken, residentToken}));
  EXPECT_FALSE(resident->HasLineBreaker());
  EXPECT_EQ(fallingToken->Owner(), resident);
}

TEST_F(RefillTest, ATokenFallsWithItsStablePieceAndAWaitingOneStays) {
  LayFull();
  Cell(6, 2)->ResetBreaker(LineBreaker::TYPE::Horizontal, false);
  Cell(6, 2)->Breaker()->SetState(LineBreaker::STATE::STABLE);
  Cell(7, 2)->ResetBreaker(LineBreaker::TYPE::Horizontal, false);  // still WAIT: it stays
  LineBreaker* stable = Cell(6, 2)->Breaker();
  Empty(6, 1);
  Empty(7, 1);
  Pass();
  Land();
  EXPECT_EQ(Cell(6, 1)->Breaker(), stable);
  EXPECT_FALSE(Cell(6, 2)->HasLineBreaker());
  EXPECT_TRUE(Cell(7, 2)->HasLineBreaker());
  EXPECT_FALSE(Cell(7, 1)->HasLineBreaker());
}

TEST_F(RefillTest, AFilledCellAnswersWhetherItCanGiveItsPieceAndChangesNothing) {
  LayFull();
  Board* b = Cell(4, 4);
  GamePiece* piece = b->Piece();
  b->IsNeedDropCheck = true;
  EXPECT_TRUE(b->StealPiece());
  EXPECT_TRUE(b->IsStealed);
  EXPECT_FALSE(b->IsNeedDropCheck);
  EXPECT_EQ(b->Piece(), piece);
  EXPECT_FALSE(b->StealPiece());  // once per pass
  EXPECT_TRUE(gm->IsAllBoardStable());
}

}  // namespace
}  // namespace puzzletest
