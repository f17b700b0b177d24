// Specials placed by a level's data: they lay in their colours where the cell takes a piece, and a
// special on a cell that holds none (a hole, a creator) is logged and leaves the cell as its panel is.
#include <string>

#include "SpecialsFixture.h"
#include "runtime/Log.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

class SpecialsLevelTest : public SpecialsTest {
 protected:
  void Put(int x, int y, PanelCode panel, PieceCode piece, int colorCode = 0) {
    const size_t i = static_cast<size_t>(Data::ArrayIndex(x, y));
    level->panels[i] = static_cast<int>(panel);
    level->pieces[i] = static_cast<int>(piece);
    level->colors[i] = colorCode;
  }
};

TEST_F(SpecialsLevelTest, ALevelLaysItsSpecialsAndLeavesTheCellsThatHoldNoPieceEmpty) {
  rt::LogCapture capture;
  Put(2, 2, PanelCode::EmptyPanel, PieceCode::BombPiece, 2);
  Put(3, 3, PanelCode::CreatorPanel, PieceCode::SpecialFive);
  Put(5, 5, PanelCode::BasicPanel, PieceCode::HorizontalPiece, 3);
  Put(6, 5, PanelCode::BasicPanel, PieceCode::GhostPiece, 4);
  Put(7, 5, PanelCode::BasicPanel, PieceCode::XPiece);
  gm->Reset(level.get());

  EXPECT_FALSE(Cell(2, 2)->IsFilled());
  EXPECT_TRUE(Cell(2, 2)->PND()->Is(PanelCode::EmptyPanel));
  EXPECT_FALSE(Cell(3, 3)->IsFilled());
  EXPECT_TRUE(Cell(3, 3)->PND()->Is(PanelCode::CreatorPanel));
  EXPECT_EQ(capture.Count(rt::LogType::Error, "[2,2] puts a BombPiece on a EmptyPanel cell, which holds no piece"), 1);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "[3,3] puts a SpecialFive on a CreatorPanel cell"), 1);

  EXPECT_TRUE(Cell(5, 5)->PD()->Is(PieceCode::HorizontalPiece));
  EXPECT_EQ(Cell(5, 5)->ColorIndex(), 2);
  EXPECT_EQ(Cell(5, 5)->Piece()->GO()->name(), "HorizontalPiece_Green");
  EXPECT_TRUE(Cell(6, 5)->PD()->Is(PieceCode::GhostPiece));
  EXPECT_EQ(Cell(6, 5)->ColorIndex(), 0);  // not linked by colour: it lies in colour 0
  EXPECT_TRUE(Cell(7, 5)->PD()->Is(PieceCode::XPiece));
  // The empty cells take hits as their panels do.
  Cell(2, 2)->Hit();
  Cell(3, 3)->Hit();
  Run(0.5);
  EXPECT_FALSE(Cell(2, 2)->IsFilled());
  EXPECT_EQ(Cell(2, 2)->State(), Board::STATE::STABLE);
}

}  // namespace
}  // namespace puzzletest
