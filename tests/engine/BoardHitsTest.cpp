// The hit funnel, removal, the resets and the colour change.
#include <string>
#include <vector>

#include "PuzzleFixture.h"

namespace puzzletest {
namespace {

using S = Board::STATE;

// Each test starts from a newly laid basic board and puts its own pieces, floors or sticks on the
// cells it strikes. Time moves only through Run, so what is checked between a hit and the next Run
// happened inside the call itself.
class BoardHitsTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    LayBasicBoard();
  }
};

TEST_F(BoardHitsTest, ADelayedHitKeepsTheCellWaitingUntilItsCallbackHasRun) {
  Board* b = LayNormal(4, 4);
  // Starts as STABLE, a value the callback is not expected to see, so the later check cannot pass
  // on the initial value.
  S stateInCallback = S::STABLE;
  bool called = false;
  EXPECT_EQ(b->Hit(0.5f, [&] {
    called = true;
    stateInCallback = b->State();
  }),
            0);
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  // The time line is: the hit lands at 0.5, the checks fall at 0.45, 0.55 and 0.85, and the
  // callback comes between the last two, once the effect is over.
  Run(0.45);
  EXPECT_TRUE(b->IsFilled());
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  Run(0.1);  // the hit lands; the piece waits out its effect
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  EXPECT_FALSE(called);
  Run(0.3);
  EXPECT_TRUE(called);
  // The cell is released after the callback has returned, so code in the callback still sees a
  // waiting cell.
  EXPECT_EQ(stateInCallback, S::WAIT_DESTROY);
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_TRUE(b->IsNeedDropCheck);
}

TEST_F(BoardHitsTest, OverlappingHitsNest) {
  Board* b = Cell(1, 1);
  // Durability 2 leaves room for both hits: each lowers the floor by one, 2 to 1 to 0.
  b->SetShadedDurability(2);
  int done = 0;
  b->Hit(0.2f, [&] { ++done; });
  b->Hit(0.6f, [&] { ++done; });
  EXPECT_EQ(b->DestroyCount(), 2);
  Run(0.3);
  // At 0.3 the first hit has finished and the second, due at 0.6, has not. The cell must go on
  // waiting until the count of pending hits is back to zero.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  Run(0.4);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_EQ(b->ShadedDurability(), 0);
}

TEST_F(BoardHitsTest, AMatchLowersTheFourSticksRoundTheCellAndASpecialAttackNone) {
  // A cell owns the sticks on its top and right edges. The bottom and left edges of (4, 4)
  // therefore belong to (4, 3) and (3, 4), and -1 leaves the other slot of those neighbours empty.
  auto stickAround = [this] {
    Cell(4, 4)->ResetStickBlocker(0, 0);
    Cell(4, 3)->ResetStickBlocker(0, -1);
    Cell(3, 4)->ResetStickBlocker(-1, 0);
  };
  // Each comparison adds 0 or 1, and a durability of 0 is still a standing stick, so four fresh
  // sticks count as 4.
  auto sticksLeft = [this] {
    return (Cell(4, 4)->BlockerHDurability() >= 0) + (Cell(4, 4)->BlockerVDurability() >= 0) +
           (Cell(4, 3)->BlockerHDurability() >= 0) + (Cell(3, 4)->BlockerVDurability() >= 0);
  };
  stickAround();
  LayNormal(4, 4);
  Cell(4, 4)->Hit(true, true, 0.f, 0);
  EXPECT_EQ(sticksLeft(), 0);  // at once, before the piece's effect ends

  // Lets the first hit run out before the cell is laid again, so its ending cannot mix with the
  // second half.
  Run(1);
  stickAround();
  LayNormal(4, 4);
  Cell(4, 4)->Hit(0.f, true, 50);
  EXPECT_EQ(sticksLeft(), 4);
  // The sticks are counted again after the piece has gone, in case the attack lowered them late.
  Run(1);
  EXPECT_FALSE(Cell(4, 4)->IsFilled());
  EXPECT_EQ(sticksLeft(), 4);
}

TEST_F(BoardHitsTest, ASplashNeverReachesTheFloorAPlainHitLowersItAndScores) {
  Board* b = Cell(2, 6);
  b->SetShadedDurability(1);
  bool called = false;
  b->SplashHit([&] { called = true; });
  // No Run comes before this, so the splash must have completed inside the call.
  EXPECT_TRUE(called);
  EXPECT_EQ(b->ShadedDurability(), 1);
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_EQ(gm->Score(), 0);

  EXPECT_EQ(b->Hit(), 0);
  EXPECT_EQ(b->ShadedDurability(), 0);
  EXPECT_EQ(gm->Score(), gm->shadedScore);
  EXPECT_EQ(InUse("BlockPoint"), 1);
}

TEST_F(BoardHitsTest, ASplashOnAPieceThatIgnoresSplashesCompletesAtOnce) {
  Board* b = LayNormal(2, 2);
  bool called = false;
  EXPECT_EQ(b->Hit(false, true, 0.f, 0, true, false, false, 3, [&] { called = true; }), 0);
  EXPECT_TRUE(called);
  EXPECT_TRUE(b->IsFilled());
  EXPECT_EQ(b->State(), S::STABLE);
}

TEST_F(BoardHitsTest, AFallingPieceIsNotStruckTheHitGoesToThePanel) {
  Board* b = LayNormal(5, 5);
  b->SetShadedDurability(0);
  // The recording panel gives the same answers as the basic one, so the cell behaves as usual
  // while the calls it makes are logged.
  RecordingPanel* panel = AddPanelKind(PanelAnswersOf(Data::PanelCode::BasicPanel));
  b->ResetPanel(panel, -1, {});
  log.clear();
  // Set by hand after the log is cleared, so the log holds just what the hit causes on a cell
  // whose piece is falling.
  b->Piece()->SetState(GamePiece::STATE::DROP);
  b->Hit();
  EXPECT_TRUE(b->IsFilled());
  EXPECT_EQ(log, (std::vector<std::string>{"panel.OnHit"}));
  EXPECT_EQ(b->ShadedDurability(), -1);  // not destroyable: the floor branch
}

TEST_F(BoardHitsTest, AMatchedPackageIsRefusedWithoutItsHitHandlerAndTheCompletionStillRuns) {
  RecordingPiece* package = AddPieceKind("PackagePiece");
  Board* b = Cell(3, 3);
  // The arguments are kind, colour index and durability, so this package starts with durability 1.
  b->ResetPiece(package, 0, 1);
  log.clear();
  bool called = false;
  b->Hit(true, [&] { called = true; });
  EXPECT_EQ(log, (std::vector<std::string>{"piece.OnPieceDestroyed(0)"}));
  EXPECT_TRUE(called);
  EXPECT_TRUE(b->IsFilled());
  EXPECT_TRUE(b->IsNeedDropCheck);  // the refusal completes like a destroy
  EXPECT_EQ(b->State(), S::STABLE);

  log.clear();
  b->Hit(false);  // any other hit tells the kind first; the package still holds with durability 1
  EXPECT_EQ(log, (std::vector<std::string>{"piece.OnHit", "piece.OnPieceDestroyed(0)"}));
  EXPECT_TRUE(b->IsFilled());
}

TEST_F(BoardHitsTest, RemovalWithAndWithoutTheKindsHandler) {
  RecordingPiece* kind = AddPieceKind();
  // A score this large would show up in the total if removal added it.
  kind->score = 500;
  Board* b = Cell(6, 6);
  b->ResetPiece(kind, 1, -1);
  GamePiece* first = b->Piece();
  log.clear();
  bool called = false;
  b->RemovePiece(false, 0.2f, [&] { called = true; });
  EXPECT_EQ(log, (std::vector<std::string>{"piece.OnPieceDestroy"}));
  // The cell counts as empty at once, but it stays in WAIT_DESTROY until the 0.2 delay has passed.
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  Run(0.3);
  EXPECT_TRUE(called);
  EXPECT_EQ(b->Piece(), nullptr);  // forgotten
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_EQ(gm->Score(), 0);  // the handler's score is not added

  b->ResetPiece(kind, 2, -1);  // a record again (the store may hand back the old one)
  ASSERT_NE(b->Piece(), nullptr);
  EXPECT_TRUE(b->IsFilled());
  log.clear();
  b->RemovePiece(true);
  // With true the kind's handler is skipped, and without a delay the record is gone when the call
  // returns.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(b->Piece(), nullptr);
  EXPECT_GE(gm->PieceRecordCount(), 1);
  (void)first;

  // The first removal left the flag true, so it has to be lowered before it can show that no
  // callback came.
  called = false;
  b->RemovePiece(true, 0.f, [&] { called = true; });  // an empty cell: nothing, no callback
  EXPECT_FALSE(called);
}

TEST_F(BoardHitsTest, AResetCellDropsTheHitsOfTheLastLevel) {
  Board* b = LayNormal(7, 7);
  bool called = false;
  b->Hit(0.5f, [&] { called = true; });
  // The hit is still 0.5 away. The reset takes the cell back to STABLE, and the late hit must then
  // neither strike the new piece nor take the count below 0.
  b->ResetBoard();
  EXPECT_EQ(b->State(), S::STABLE);
  // ResetBoard leaves the cell without a panel, so one is laid before the new piece.
  b->ResetPanel(Basic(), -1, {});
  LayNormal(7, 7, 2);
  Run(1);
  EXPECT_TRUE(called);             // the caller still hears the end of its hit
  EXPECT_TRUE(b->IsFilled());      // but the new level's piece is untouched
  EXPECT_EQ(b->ColorIndex(), 2);
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_EQ(b->DestroyCount(), 0);
}

TEST_F(BoardHitsTest, ResetPieceEndsStableOnlyWhenNothingIsPending) {
  Board* b = LayNormal(1, 7);
  b->Hit(1.f);
  LayNormal(1, 7, 3);  // a conversion while the hit waits
  // Laying a piece would normally leave the cell STABLE, but here the pending hit still owns the
  // state.
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  Run(1.5);
  EXPECT_EQ(b->State(), S::STABLE);
}

TEST_F(BoardHitsTest, TheColourChangeShrinksSwapsAndGrowsBack) {
  Board* b = LayNormal(3, 0, 1);
  const rt::Vector3 scale = b->Piece()->GO()->transform()->localScale();
  // Starting from SWAP makes both later checks count: halfway the state is untouched, and STABLE
  // at the end can only come from the change itself.
  b->SetState(S::SWAP);
  b->ChangeColorPiece(Normal(), 4);
  EXPECT_EQ(InUse("BlockCrash"), 1);
  // At 0.35 the new colour is in place. Another 0.35 covers the growth back to the scale noted at
  // the start.
  Run(0.35);
  EXPECT_EQ(b->ColorIndex(), 4);
  EXPECT_EQ(b->State(), S::SWAP);
  Run(0.35);
  EXPECT_EQ(b->State(), S::STABLE);
  EXPECT_EQ(b->Piece()->GO()->transform()->localScale(), scale);
}

TEST_F(BoardHitsTest, ResetBoardEmptiesEveryLayerButThePicture) {
  Board* b = LayNormal(4, 2);
  b->SetShadedDurability(0);
  b->ResetStickBlocker(1, 1);
  b->SetupPortal(PORTAL_TYPE::OUT, 1);
  b->ResetBreaker(LineBreaker::TYPE::Cross);
  b->SetupPuzzle({PuzzleControl::IMAGE_TYPE::PUZZLE1x1, 4 + 18});
  // Counted just before the reset, so the difference of one shows that this cell's tile went back
  // to the pool.
  const int tiles = InUse("DefaultPanel");
  b->ResetBoard();
  EXPECT_EQ(b->Panel(), nullptr);
  EXPECT_EQ(b->Piece(), nullptr);
  EXPECT_FALSE(b->HasLineBreaker());
  EXPECT_EQ(b->ShadedDurability(), -1);
  EXPECT_EQ(b->BlockerHDurability(), -1);
  EXPECT_EQ(b->PortalView(), nullptr);
  // The picture stays through the reset; it is taken away by ResetPuzzle.
  EXPECT_NE(b->GetPuzzle(), nullptr);
  EXPECT_EQ(InUse("DefaultPanel"), tiles - 1);
}

}  // namespace
}  // namespace puzzletest
