// The rainbow: its colour clear, the run that makes it, and its pairs (conversions with the chain
// destroy, the ring clear of two rainbows, the colour clear with a plain piece).
#include <cmath>
#include <string>
#include <vector>

#include "SpecialsFixture.h"

namespace puzzletest {
namespace {

using Data::PieceCode;
using Data::SjCombineType;

class RainbowTest : public SpecialsTest {
 protected:
  SpecialFive* Rainbow() const { return Kind<SpecialFive>(); }
  int Count(SjCombineType t) const { return gm->SpecialMatchCounts[static_cast<size_t>(t)]; }
  // The counts that are not zero, as "L1 R1 ...", in the goal's order.
  std::string Counts() const {
    static const char* kNames[] = {"L", "LL", "LB", "LR", "B", "BB", "BR", "R", "RR"};
    std::string out;
    for (size_t i = 0; i < 9; ++i)
      if (gm->SpecialMatchCounts[i]) out += std::string(out.empty() ? "" : " ") + kNames[i] + std::to_string(gm->SpecialMatchCounts[i]);
    return out;
  }
};

TEST_F(RainbowTest, AColourClearSparklesAtOnceAndHitsEveryMatchablePieceOfTheColourTogether) {
  FillBoard(0);
  const std::vector<std::pair<int, int>> green = {{0, 0}, {3, 5}, {8, 8}, {4, 4}};
  for (auto [x, y] : green) LayNormal(x, y, 2);
  RecordingPiece* fixed = AddPieceKind();
  fixed->isMatchable = false;
  Lay(fixed, 6, 1, 2);  // green, but not matchable
  Start();
  Rainbow()->PerformRainbowPower(nullptr, 2);
  EXPECT_EQ(InUse("RainbowEffect"), 4);
  for (Board* b : gm->Boards()) {
    const bool isGreen = b->IsFilled() && b->Piece()->IsMatchable() && b->ColorIndex() == 2;
    EXPECT_EQ(b->DestroyCount(), isGreen ? 1 : 0) << b->ToString();
  }
  RunFine(1.18);
  EXPECT_TRUE(destroyedAt.empty());
  RunFine(0.05);
  ASSERT_EQ(destroyedAt.size(), 4u);
  for (auto& [cell, at] : destroyedAt) EXPECT_NEAR(at, 1.2f, kTolerance) << cell->ToString();
  EXPECT_TRUE(Cell(6, 1)->IsFilled());
}

TEST_F(RainbowTest, AClearOfNoColourOnABoardWithoutMatchablePiecesHitsNothing) {
  RecordingPiece* fixed = AddPieceKind();
  fixed->isMatchable = false;
  Lay(fixed, 2, 2, 1);
  Rainbow()->PerformRainbowPower(nullptr, -1);
  for (Board* b : gm->Boards()) EXPECT_EQ(b->DestroyCount(), 0);
  EXPECT_EQ(InUse("RainbowEffect"), 0);
}

TEST_F(RainbowTest, ARunOfFourOthersMakesAColourZeroRainbow) {
  FillBoard(3);
  Board* bd = Cell(4, 4);
  std::vector<Board*> three{Cell(1, 4), Cell(2, 4), Cell(3, 4)}, other{Cell(4, 5), Cell(4, 6), Cell(4, 7)};
  int score = -1;
  EXPECT_FALSE(Rainbow()->Match(bd, three, other, score));
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(bd->PD()->Is(PieceCode::NormalPiece));
  std::vector<Board*> four{Cell(0, 4), Cell(1, 4), Cell(2, 4), Cell(3, 4)}, none;
  EXPECT_TRUE(Rainbow()->Match(bd, four, none, score));
  EXPECT_EQ(score, Rainbow()->createScore + Normal()->destroyScore);
  EXPECT_TRUE(bd->PD()->Is(PieceCode::SpecialFive));
  EXPECT_EQ(bd->ColorIndex(), 0);  // not the matched colour
  EXPECT_EQ(Rainbow()->GetColorIndex(), 0);
}

TEST_F(RainbowTest, WithALineSpecialEveryNormalPieceOfItsColourBecomesALineSpecial) {
  FillBoard(0);
  const std::vector<std::pair<int, int>> blue = {{0, 0}, {2, 7}, {6, 1}, {8, 8}, {1, 4}};
  for (auto [x, y] : blue) LayNormal(x, y, 3);
  Lay(Kind<BombPiece>(), 7, 7, 3);  // a special of that colour stays as it is
  Board* from = Lay(Rainbow(), 4, 4);
  Board* to = Lay(Kind<HorizontalPiece>(), 5, 4, 3);
  GamePiece* rainbow = from->Piece();
  GamePiece* partner = to->Piece();
  gm->SetIsStable(false);
  QVCommon::QVTool::SetSeed(7);
  Start();
  EXPECT_FLOAT_EQ(Rainbow()->PerformCombinationPower(from, to, rainbow, partner), 0.5f);
  for (auto [x, y] : blue) {
    const PieceDefinition* pd = Cell(x, y)->PD();
    EXPECT_TRUE(pd->Is(PieceCode::VerticalPiece) || pd->Is(PieceCode::HorizontalPiece)) << x << "," << y;
    EXPECT_EQ(Cell(x, y)->ColorIndex(), 3);
  }
  EXPECT_TRUE(Cell(7, 7)->PD()->Is(PieceCode::BombPiece));
  EXPECT_EQ(InUse("ConvertToSpecial"), 5);
  EXPECT_EQ(Counts(), "L1 LR1 R1");

  RunFine(1.18);
  EXPECT_TRUE(from->IsFilled());
  EXPECT_TRUE(to->IsFilled());
  const std::int64_t before = gm->Score();
  RunFine(0.05);
  // The rainbow is destroyed with its score, the partner removed and its destroy score shown at `to`.
  EXPECT_NEAR(DestroyedAt(4, 4), 1.2f, kTolerance);
  EXPECT_LT(DestroyedAt(5, 4), 0.f);
  EXPECT_FALSE(to->IsFilled());
  EXPECT_EQ(gm->Score() - before, Rainbow()->destroyScore + Kind<HorizontalPiece>()->destroyScore);
  EXPECT_EQ(Counts(), "L1 LR1 R1");
  // Once the controller finds the board settled, the five go with their own scores and bursts.
  Run(0.5);
  EXPECT_TRUE(Cell(0, 0)->IsFilled());
  const int bursts = InUse("BlockCrash");
  gm->SetIsStable(true);
  Frame();
  for (auto [x, y] : blue) EXPECT_FALSE(Cell(x, y)->IsFilled()) << x << "," << y;
  EXPECT_EQ(InUse("BlockCrash") - bursts, 5);
}

TEST_F(RainbowTest, TheChainDestroyWaitsForTheControllersSettledBoardAndTakesOnlyWhatIsStillThere) {
  FillBoard(0);
  RecordingPanel* cage = AddPanelKind(PanelAnswersOf(Data::PanelCode::CagePanel), "CagePanel");
  for (auto [x, y] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{8, 0}}) LayNormal(x, y, 3);
  Cell(8, 0)->ResetPanel(cage, 1, {});  // keeps its piece: the cage takes the hit
  Board* from = Lay(Rainbow(), 4, 4);
  Board* to = Lay(Kind<VerticalPiece>(), 4, 5, 3);
  gm->SetIsStable(false);
  Rainbow()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  EXPECT_EQ(InUse("ConvertToSpecial"), 3);
  // Destroyed meanwhile, its record already holds the next piece of the cell.
  Cell(2, 2)->Hit();
  Run(0.3);
  LayNormal(2, 2, 3);
  Start();
  log.clear();
  Run(2.0);
  // Only the rainbow's own hit at 1.2 s: the controller has not found the board settled.
  EXPECT_EQ(destroyedAt.size(), 1u);
  EXPECT_EQ(destroyedAt.count(from), 1u);
  destroyedAt.clear();
  gm->SetIsStable(true);
  Frame();
  EXPECT_EQ(destroyedAt.size(), 1u);
  EXPECT_GE(DestroyedAt(0, 0), 0.f);  // the special, with its own handler
  EXPECT_TRUE(Cell(2, 2)->IsFilled());
  EXPECT_TRUE(Cell(2, 2)->PD()->Is(PieceCode::NormalPiece));
  EXPECT_TRUE(Cell(8, 0)->IsFilled());
  EXPECT_EQ(log, (std::vector<std::string>{"panel.ShowHitEffect(-1)", "panel.OnHit(special)"}));
  EXPECT_EQ(Cell(8, 0)->Panel()->Durability(), 0);
}

TEST_F(RainbowTest, WithABombItConvertsToBombsAndCountsWhenTheWaitIsOver) {
  FillBoard(1);
  Board* from = Lay(Rainbow(), 0, 0);
  Board* to = Lay(Kind<BombPiece>(), 1, 0, 4);
  LayNormal(5, 5, 4);
  LayNormal(6, 5, 4);
  Rainbow()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  EXPECT_TRUE(Cell(5, 5)->PD()->Is(PieceCode::BombPiece));
  EXPECT_TRUE(Cell(6, 5)->PD()->Is(PieceCode::BombPiece));
  EXPECT_EQ(Counts(), "");
  RunFine(1.25);
  EXPECT_EQ(Counts(), "B1 BR1 R1");
}

TEST_F(RainbowTest, TheRainbowLeadsWhicheverCellItStandsIn) {
  // The pieces are seated first: the rainbow in `from`, the partner in `to`.
  FillBoard(0);
  Board* a = Lay(Rainbow(), 3, 3);
  Board* b = Lay(Kind<XPiece>(), 3, 4, 2);
  GamePiece* rainbow = a->Piece();
  GamePiece* partner = b->Piece();
  Rainbow()->PerformCombinationPower(b, a, rainbow, partner);
  EXPECT_EQ(b->Piece(), rainbow);
  EXPECT_EQ(a->Piece(), partner);
  EXPECT_EQ(rainbow->Owner(), b);
  RunFine(1.25);
  EXPECT_FALSE(a->IsFilled());
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(Counts(), "R1");  // the goal names no X event; the rainbow's part counts
}

TEST_F(RainbowTest, TwoRainbowsHitTheBoardRingByRing) {
  FillBoard(2);
  Board* from = Lay(Rainbow(), 4, 4);
  Board* to = Lay(Rainbow(), 5, 4);
  rt::GameObject* views[] = {from->Piece()->GO(), to->Piece()->GO()};
  Start();
  Rainbow()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  EXPECT_GT(from->DestroyCount(), 0);  // ring 1: hit at once
  for (Board* b : gm->Boards()) {
    if (b == to) continue;
    EXPECT_GT(b->DestroyCount(), 0) << b->ToString();
  }
  RunFine(0.45);
  EXPECT_TRUE(QVPool::IsOccupied(views[0]));
  RunFine(0.1);  // the forced removals are due 0.5 s after the start
  EXPECT_FALSE(QVPool::IsOccupied(views[0]));
  EXPECT_FALSE(QVPool::IsOccupied(views[1]));
  ASSERT_EQ(destroyedAt.size(), 79u);  // all but the two rainbows
  for (auto& [cell, at] : destroyedAt) {
    const int d = std::max(std::abs(cell->X() - 5), std::abs(cell->Y() - 4));
    EXPECT_NEAR(at, 0.05f * static_cast<float>(d - 1), kTolerance) << cell->ToString();
  }
  EXPECT_EQ(Counts(), "");
  RunFine(0.7);
  EXPECT_EQ(Counts(), "R2 RR1");
}

TEST_F(RainbowTest, WithAPlainPieceItClearsThatColourPartnerIncluded) {
  FillBoard(0);
  for (auto [x, y] : {std::pair{1, 1}, std::pair{7, 2}}) LayNormal(x, y, 1);
  Board* from = Lay(Rainbow(), 4, 4);
  Board* to = LayNormal(4, 5, 1);
  Start();
  Rainbow()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  EXPECT_EQ(InUse("RainbowEffect"), 3);
  EXPECT_GT(to->DestroyCount(), 0);
  RunFine(1.25);
  EXPECT_NEAR(DestroyedAt(1, 1), 1.2f, kTolerance);
  EXPECT_NEAR(DestroyedAt(7, 2), 1.2f, kTolerance);
  EXPECT_FALSE(from->IsFilled());
  EXPECT_FALSE(to->IsFilled());
  EXPECT_EQ(Counts(), "R1");
}

TEST_F(RainbowTest, APartnerOfNoKindItTakesStartsNothing) {
  Board* from = Lay(Rainbow(), 4, 4);
  Board* to = Lay(dynamic_cast<PieceDefinition*>(gm->FindType("StonePiece")), 4, 5);
  EXPECT_FLOAT_EQ(Rainbow()->PerformCombinationPower(from, to, from->Piece(), to->Piece()), 0.5f);
  Run(1.5);
  EXPECT_TRUE(from->IsFilled());
  EXPECT_TRUE(to->IsFilled());
  EXPECT_EQ(Counts(), "");
}

}  // namespace
}  // namespace puzzletest
