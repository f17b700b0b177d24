// The stone, the frog and the package: the stone's direction codes, the frog's eating, readying and
// cancelling, and the package's counter through its hits.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "pieces/StonePiece.h"

namespace puzzletest {
namespace {

class CreaturesTest : public LayersTest {};

TEST_F(CreaturesTest, AStoneLetsRunsPassAlongTheAxesOfItsCode) {
  StonePiece* stone = PieceKind<StonePiece>();
  const struct {
    int code;
    bool horizontal, vertical;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    Board* b = Cell(4, 4);
    b->ResetPiece(stone, c.code, -1);
    EXPECT_EQ(stone->IsSwitchableHorizontal(b->Piece()), c.horizontal) << c.code;
    EXPECT_EQ(stone->IsSwitchableVertical(b->Piece()), c.vertical) << c.code;
  }
  // Any other piece passes both ways.
  Board* other = LayNormal(0, 0, 2);
  EXPECT_TRUE(stone->IsSwitchableHorizontal(other->Piece()));
  EXPECT_TRUE(stone->IsSwitchableVertical(other->Piece()));
}

TEST_F(CreaturesTest, ALevelsStoneTakesItsRawCodeAndNeitherFallsNorLinks) {
  level->pieces[static_cast<size_t>(Data::ArrayIndex(4, 4))] = static_cast<int>(Data::PieceCode::StonePiece);
  level->colors[static_cast<size_t>(Data::ArrayIndex(4, 4))] = 2;
  gm->Reset(level.get());
  Board* b = Cell(4, 4);
  ASSERT_TRUE(b->IsFilled());
  EXPECT_TRUE(b->PD()->Is(Data::PieceCode::StonePiece));
  EXPECT_EQ(b->ColorIndex(), 2);
  EXPECT_FALSE(b->Piece()->IsFallable());
  EXPECT_FALSE(b->Piece()->IsMatchable());
}

}  // namespace
}  // namespace puzzletest
