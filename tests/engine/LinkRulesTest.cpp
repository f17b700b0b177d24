// The rules of a link as functions of the cells: the token a link or a loop earns, which cells may
// extend a link, edge blockers, links that can never be a move.
#include <vector>

#include "engine/LinkRules.h"
#include "engine/MoveFixture.h"

namespace puzzletest {
namespace {

using TYPE = LineBreaker::TYPE;

class LinkRulesTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    FillBoard();
  }
  // A straight run of n - 1 cells along the bottom row from (0, 0), then one step from the last of
  // them in `last` direction (the step back from the end is its opposite).
  std::vector<Board*> Link(int n, Point lastStep) const {
    std::vector<Board*> cells;
    const int run = n - 1;
    for (int i = 0; i < run; ++i) cells.push_back(Cell(i % 9, 2 + 4 * (i / 9)));
    const Point end = cells.back()->PT;
    cells.push_back(Cell(end.X + lastStep.X, end.Y + lastStep.Y));
    return cells;
  }
};

TEST_F(LinkRulesTest, TheTokenOfALineLinkByLengthAndLastStep) {
  struct Row {
    int n;
    Point step;  // from the second-last cell to the last
    TYPE type;
  };
  const std::vector<Row> rows = {
      {3, {0, 1}, TYPE::None},          {4, {1, 1}, TYPE::None},           {5, {0, 1}, TYPE::Vertical},
      {5, {0, -1}, TYPE::Vertical},     {6, {1, 0}, TYPE::Horizontal},     {5, {1, 1}, TYPE::DiagonalRight},
      {6, {-1, -1}, TYPE::DiagonalRight}, {5, {-1, 1}, TYPE::DiagonalLeft}, {6, {1, -1}, TYPE::DiagonalLeft},
      {7, {0, 1}, TYPE::Cross},         {9, {1, 0}, TYPE::Cross},          {7, {1, 1}, TYPE::X},
      {8, {-1, 1}, TYPE::X},            {10, {0, 1}, TYPE::All},           {14, {1, 1}, TYPE::All},
  };
  for (const Row& r : rows) {
    const std::vector<Board*> link = Link(r.n, r.step);
    EXPECT_EQ(LinkRules::GetLineBreakerType(link), r.type) << r.n << " " << r.step.ToString();
  }
}

TEST_F(LinkRulesTest, TheTokenOfALoopByLengthAndTheStepFromItsFirstCellToItsLast) {
  // The diamond around (4, 4), drawn from the top: its last cell lies down-left of its first.
  const std::vector<Board*> diamond = {Cell(4, 5), Cell(5, 4), Cell(4, 3), Cell(3, 4)};
  EXPECT_EQ(LinkRules::GetRoundMatchType(diamond), TYPE::DiagonalRight);
  std::vector<Board*> ring;  // the ring round (4, 4), drawn from (3, 5) clockwise
  for (Point p : {Point(3, 5), Point(4, 5), Point(5, 5), Point(5, 4), Point(5, 3), Point(4, 3), Point(3, 3), Point(3, 4)})
    ring.push_back(gm->Item(p));
  EXPECT_EQ(LinkRules::GetRoundMatchType(ring), TYPE::All);
  ring.resize(7);  // the last step from (3, 5) to (3, 3) is not a neighbour: it counts as not orthogonal
  EXPECT_EQ(LinkRules::GetRoundMatchType(ring), TYPE::X);
  const std::vector<Board*> five = {Cell(3, 5), Cell(4, 5), Cell(5, 4), Cell(4, 3), Cell(3, 4)};
  EXPECT_EQ(LinkRules::GetRoundMatchType(five), TYPE::Cross);  // (3, 5) to (3, 4) is DOWN
}

TEST_F(LinkRulesTest, WhichCellsMayExtendOrShortenTheLink) {
  RecordingPanel* locked = AddPanelKind({false, true, true, true, true, false, false, false, true, false});
  Board* a = Cell(2, 2);
  Board* b = Cell(3, 2);
  Board* c = Cell(4, 3);
  std::vector<Board*> link = {a, b, c};
  EXPECT_TRUE(LinkRules::CanSelectPiece(link, false, Cell(5, 4)));   // a neighbour
  EXPECT_TRUE(LinkRules::CanSelectPiece(link, false, b));            // back one
  EXPECT_TRUE(LinkRules::CanSelectPiece(link, false, a));            // back two over the last
  EXPECT_FALSE(LinkRules::CanSelectPiece(link, false, Cell(7, 7)));  // far away
  EXPECT_FALSE(LinkRules::CanSelectPiece(link, true, Cell(5, 4)));   // a closed loop only steps back
  EXPECT_TRUE(LinkRules::CanSelectPiece(link, true, b));
  Cell(5, 4)->ResetPiece(Normal(), 2, -1);
  EXPECT_FALSE(LinkRules::CanSelectPiece(link, false, Cell(5, 4)));  // another colour
  EXPECT_FALSE(LinkRules::CanSelectPiece({}, false, a));
  // A last cell whose panel does not allow switching: only the way back.
  c->ResetPanel(locked, -1, {});
  EXPECT_FALSE(LinkRules::CanSelectPiece(link, false, Cell(4, 4)));
  EXPECT_TRUE(LinkRules::CanSelectPiece(link, false, b));
  const std::vector<Board*> single = {c};
  EXPECT_FALSE(LinkRules::CanSelectPiece(single, false, Cell(4, 4)));
}

TEST_F(LinkRulesTest, EdgeBlockersCutTheStepsTheyLieOn) {
  Board* c = Cell(4, 4);
  c->ResetStickBlocker(0, -1);  // a stick on the top edge
  EXPECT_TRUE(LinkRules::IsBlocked(c, Cell(4, 5)));
  EXPECT_TRUE(LinkRules::IsBlocked(Cell(4, 5), c));
  EXPECT_FALSE(LinkRules::IsBlocked(c, Cell(5, 4)));
  EXPECT_FALSE(LinkRules::IsBlocked(c, c));
  EXPECT_FALSE(LinkRules::IsBlocked(c, Cell(7, 7)));
  Cell(4, 4)->ResetStickBlocker(0, 0);
  Cell(4, 5)->ResetStickBlocker(-1, 0);  // both ways round the corner to (5, 5) cut
  EXPECT_TRUE(LinkRules::IsBlocked(c, Cell(5, 5)));
}

// A whole link checked again on what its cells hold (a kept release after falls): each case breaks one rule.
TEST_F(LinkRulesTest, AWholeLinkIsDrawableOnlyWhileEveryStepStillKeepsTheRules) {
  const std::vector<Board*> line = {Cell(2, 2), Cell(3, 2), Cell(4, 3), Cell(5, 3)};
  const std::vector<Board*> loop = {Cell(2, 2), Cell(3, 2), Cell(3, 3), Cell(2, 3), Cell(2, 2)};
  EXPECT_TRUE(LinkRules::IsDrawable(line));
  EXPECT_TRUE(LinkRules::IsDrawable(loop));
  EXPECT_FALSE(LinkRules::IsDrawable(std::vector<Board*>{Cell(2, 2), Cell(4, 2), Cell(5, 2)}));  // a gap
  Cell(4, 3)->ResetPiece(Normal(), 2, -1);  // another colour fell in
  EXPECT_FALSE(LinkRules::IsDrawable(line));
  Cell(4, 3)->ResetPiece(Normal(), Cell(2, 2)->ColorIndex(), -1);
  EXPECT_TRUE(LinkRules::IsDrawable(line));
  Cell(4, 3)->RemovePiece();  // emptied
  EXPECT_FALSE(LinkRules::IsDrawable(line));
  Cell(4, 3)->ResetPiece(Normal(), Cell(2, 2)->ColorIndex(), -1);
  Cell(2, 2)->ResetStickBlocker(-1, 0);  // a stick on the right edge of (2, 2), across its step
  EXPECT_FALSE(LinkRules::IsDrawable(line));
}

TEST_F(LinkRulesTest, LinksOfOnlyPackagesOrOnlyJamJarsAreNeverAMove) {
  PieceDefinition* package = gm->PieceTypeAt(static_cast<int>(Data::PieceCode::PackagePiece));
  PieceDefinition* jar = gm->PieceTypeAt(static_cast<int>(Data::PieceCode::JamJarPiece));
  std::vector<Board*> link = {Cell(0, 0), Cell(1, 0), Cell(2, 0)};
  for (Board* b : link) b->ResetPiece(package, 0, 0);
  EXPECT_TRUE(LinkRules::IsAllPackages(link));
  EXPECT_TRUE(LinkRules::IsNotMatchable(link));
  for (Board* b : link) b->ResetPiece(jar, 0, -1);
  EXPECT_TRUE(LinkRules::IsNotMatchable(link));
  Cell(1, 0)->ResetPiece(Normal(), 0, -1);
  EXPECT_FALSE(LinkRules::IsNotMatchable(link));
  Cell(1, 0)->RemovePiece();
  EXPECT_FALSE(LinkRules::IsAllJamJar(link));
}

}  // namespace
}  // namespace puzzletest
