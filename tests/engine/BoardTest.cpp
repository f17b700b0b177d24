// The cell: neighbours, area queries, predicates, the state machine and its two counters.
#include <algorithm>
#include <vector>

#include "PuzzleFixture.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

// Keeps the order of the cells it is given, so comparing its result checks the order of a query as
// well as its contents. Each pointer is dereferenced, so the list must hold no null.
std::vector<Point> Points(const std::vector<Board*>& cells) {
  std::vector<Point> out;
  for (const Board* b : cells) out.push_back(b->PT);
  return out;
}

class BoardTest : public PuzzleTest {};

TEST_F(BoardTest, TheGridIsBuiltRowByRowAroundTheControllerCentre) {
  ASSERT_EQ(gm->Boards().size(), 81u);
  const float s = gm->Size();
  // The indices take the corners of the bottom row, the start of the next row, the centre and the
  // last cell: 9 is (0,1), 40 is (4,4) and 80 is (8,8).
  for (int i : {0, 8, 9, 40, 80}) {
    Board* b = gm->Boards()[static_cast<size_t>(i)];
    EXPECT_EQ(b->X() + 9 * b->Y(), i);
    // Offsets count from cell (4,4), so (0,0) sits at (-4s, -4s) and the centre cell at zero,
    // which is why its world position equals the controller's below.
    EXPECT_EQ(b->LocalPosition(), (rt::Vector3{(b->X() - 4) * s, (b->Y() - 4) * s, 0}));
  }
  EXPECT_EQ(Cell(4, 4)->Position(), gm->transform()->position());
  EXPECT_EQ(Cell(9, 0), nullptr);
  EXPECT_EQ(Cell(0, -1), nullptr);
}

TEST_F(BoardTest, NeighboursComeInTheirFixedOrderAndAreNotAddedTwice) {
  // A corner keeps the same direction order and skips the missing cells: up, right and up-right
  // are left, with no null entries in the list.
  EXPECT_EQ(Points(Cell(0, 0)->Neighbours()), (std::vector<Point>{{0, 1}, {1, 0}, {1, 1}}));
  const std::vector<Point> middle{{4, 5}, {4, 3}, {5, 4}, {3, 4}, {3, 5}, {5, 5}, {3, 3}, {5, 3}};
  EXPECT_EQ(Points(Cell(4, 4)->Neighbours()), middle);
  Cell(4, 4)->UpdateNeighbours();  // a second update rebuilds, it does not append
  EXPECT_EQ(Points(Cell(4, 4)->Neighbours()), middle);
}

TEST_F(BoardTest, DirectionsAndWalks) {
  Board* c = Cell(4, 4);
  EXPECT_EQ(c->operator[](QKV_DIRECTION::NONE), nullptr);
  EXPECT_EQ(c->operator[](QKV_DIRECTION::DOWNLEFT), Cell(3, 3));
  // A walk leaves out its starting cell and ends at the edge, so one from the top row finds
  // nothing.
  EXPECT_TRUE(Cell(3, 8)->GetBoardsInDirection(QKV_DIRECTION::UP).empty());
  EXPECT_EQ(Points(Cell(3, 5)->GetBoardsInDirection(QKV_DIRECTION::UP)), (std::vector<Point>{{3, 6}, {3, 7}, {3, 8}}));
  EXPECT_TRUE(c->GetBoardsInDirection(QKV_DIRECTION::NONE).empty());
  const struct {
    Point neighbour;
    QKV_DIRECTION expected;
  } rows[] = {{{4, 5}, QKV_DIRECTION::UP},       {{4, 3}, QKV_DIRECTION::DOWN},      {{3, 4}, QKV_DIRECTION::LEFT},
              {{5, 4}, QKV_DIRECTION::RIGHT},    {{3, 5}, QKV_DIRECTION::UPLEFT},    {{5, 5}, QKV_DIRECTION::UPRIGHT},
              {{3, 3}, QKV_DIRECTION::DOWNLEFT}, {{5, 3}, QKV_DIRECTION::DOWNRIGHT}, {{4, 4}, QKV_DIRECTION::NONE},
              {{6, 4}, QKV_DIRECTION::NONE}};
  // Only the eight adjacent cells have a direction. The cell itself and (6,4), two columns away,
  // both give NONE.
  for (const auto& r : rows) EXPECT_EQ(c->GetNeighborDirection(gm->Item(r.neighbour)), r.expected) << r.neighbour.ToString();
  EXPECT_EQ(c->GetNeighborDirection(nullptr), QKV_DIRECTION::NONE);
}

TEST_F(BoardTest, AreaQueriesTakeTheRingsBetweenMinAndMax) {
  // Min is exclusive and max inclusive, so 0 to 1 leaves out the cell itself. The result runs row
  // by row, which puts (1,0) before (0,1), unlike the order of Neighbours.
  EXPECT_EQ(Points(Cell(0, 0)->GetBoardsFromArea(0, 1)), (std::vector<Point>{{1, 0}, {0, 1}, {1, 1}}));
  const auto ring = Cell(4, 4)->GetBoardsFromDistance(2);
  ASSERT_EQ(ring.size(), 16u);
  // Distance here is the larger of the two axis offsets, so ring 2 is the border of a 5 by 5
  // square: 25 - 9 = 16 cells.
  for (const Board* b : ring) EXPECT_EQ(std::max(std::abs(b->X() - 4), std::abs(b->Y() - 4)), 2);
  EXPECT_EQ(ring.front()->PT, Point(2, 2));  // bottom row first, left to right
  EXPECT_EQ(ring.back()->PT, Point(6, 6));
  // A ring clipped by the board's edge.
  EXPECT_EQ(Cell(0, 0)->GetBoardsFromDistance(2).size(), 5u);

  // The radius is in world units and takes a cell at exactly that distance.
  EXPECT_EQ(Points(Cell(4, 4)->GetBoardsFromRadius(gm->Size())), (std::vector<Point>{{4, 3}, {3, 4}, {5, 4}, {4, 5}}));
  EXPECT_EQ(Cell(4, 4)->GetBoardsFromRadius(gm->Size() * 1.5f).size(), 8u);
}

TEST_F(BoardTest, AreaQueriesWithWrongBoundsAssertAndFindNothing) {
  rt::LogCapture capture;
  EXPECT_TRUE(Cell(4, 4)->GetBoardsFromDistance(0).empty());
  EXPECT_EQ(capture.Count(LogType::Exception, "[ASSERT]_Board.GetBoardsFromDistance_:_Min_can_be_minus."), 1);
  // Equal bounds are refused too, as max must be strictly greater. The message carries the name
  // GetBoardsFromDistance although GetBoardsFromArea is called here.
  EXPECT_TRUE(Cell(4, 4)->GetBoardsFromArea(2, 2).empty());
  EXPECT_EQ(capture.Count(LogType::Exception, "[ASSERT]_Board.GetBoardsFromDistance_:_Max_must_bigger_than_min."), 1);
}

TEST_F(BoardTest, StateTransitionsAreCheckedLoggedAndSetAllTheSame) {
  using S = Board::STATE;
  const struct {
    S from, to;
    bool logged;
  } rows[] = {
      {S::STABLE, S::SWAP, false},         {S::STABLE, S::DROP, false},        {S::WAIT_DESTROY, S::STABLE, false},
      {S::SWAP, S::STABLE, false},         {S::DROP, S::WAIT_DESTROY, false},  {S::WAIT_DESTROY, S::DROP, true},
      {S::SWAP, S::WAIT_DESTROY, true},    {S::DROP, S::SWAP, true},           {S::SWAP, S::DROP, true},
  };
  Board* b = Cell(3, 4);
  for (const auto& r : rows) {
    // Each row starts again from STABLE, so the state left by the row before has no part in it.
    // The capture opens only after the starting state is set, which keeps messages from these two
    // steps out of the count.
    b->SetState(S::STABLE);
    b->SetState(r.from);
    rt::LogCapture capture;
    b->SetState(r.to);
    // The new state is taken even when the transition is logged as an error: the check reports but
    // does not block.
    EXPECT_EQ(b->State(), r.to);
    const std::string text = std::string("[ASSERT]_Board.State_:_[3,4]_") + Board::StateName(r.from) + "->" +
                             Board::StateName(r.to) + "_]";
    EXPECT_EQ(capture.Count(LogType::Exception, text), r.logged ? 1 : 0) << text;
  }
}

TEST_F(BoardTest, SettingTheCurrentStateAgainTellsNobody) {
  Board* b = Cell(1, 1);
  b->SetState(Board::STATE::SWAP);
  EXPECT_EQ(gm->GizmoColor(10), rt::Color::yellow());
  // Telling the controller directly turns the colour blue while the cell itself stays in SWAP. If
  // setting SWAP again sent a notification, the colour would go back to yellow. Index 10 is cell
  // (1,1), 1 + 9 * 1.
  gm->OnChangeBoardState(b, Board::STATE::STABLE);  // the debug colour moves on alone
  b->SetState(Board::STATE::SWAP);
  EXPECT_EQ(gm->GizmoColor(10), rt::Color::blue());
}

// Pending hits win over pending falls: a fall that ends while a hit waits does not free the cell.
TEST_F(BoardTest, APendingHitKeepsTheCellWaitingWhateverTheFallsDo) {
  using S = Board::STATE;
  Board* b = Cell(2, 2);
  b->SetDestroyCount(1);
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  b->SetUnstableCount(1);  // a fall starts into the cell
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  b->SetUnstableCount(0);  // and ends: the hit still waits
  EXPECT_EQ(b->State(), S::WAIT_DESTROY);
  EXPECT_FALSE(b->IsStable());
  b->SetUnstableCount(1);
  rt::LogCapture capture;
  // With one fall still counted, the cell goes to DROP and not to STABLE. No transition error may
  // be logged here, although a direct SetState from WAIT_DESTROY to DROP does log one.
  b->SetDestroyCount(0);  // the hit completes while a fall is under way
  EXPECT_EQ(b->State(), S::DROP);
  EXPECT_EQ(capture.Count(LogType::Exception, "Board.State"), 0);
  b->SetUnstableCount(0);
  EXPECT_EQ(b->State(), S::STABLE);
  b->SetDestroyCount(-3);  // counts never go below zero
  EXPECT_EQ(b->DestroyCount(), 0);
}

TEST_F(BoardTest, TextAndLayerOrder) {
  LayBasicBoard();
  EXPECT_EQ(Cell(2, 7)->ToString(), "BD[Point:[2,7], PND:BasicPanel, PD:EMPTY]");
  LayNormal(2, 7, 3);
  EXPECT_EQ(Cell(2, 7)->ToString(), "BD[Point:[2,7], PND:BasicPanel, PD:NormalPiece]");
  Cell(5, 5)->ResetBoard();
  EXPECT_EQ(Cell(5, 5)->ToString(), "BD[Point:[5,5], PND:Unknown, PD:EMPTY]");
  EXPECT_EQ(Cell(0, 0)->LayerOrder(), 81);
  // The order falls from 81 to 17 between opposite corners. It is not simply 81 minus the cell
  // index, which would give 1 here.
  EXPECT_EQ(Cell(8, 8)->LayerOrder(), 17);
}

TEST_F(BoardTest, ACellWhoseRecordLostItsKindIsEmpty) {
  Board* b = LayNormal(3, 3, 4);
  ASSERT_TRUE(b->IsFilled());
  EXPECT_EQ(b->ColorIndex(), 4);
  EXPECT_TRUE(b->IsMatchable());
  // The piece object stays in the cell and only its kind is cleared. Being filled, the colour and
  // matching must all follow the kind, so the colour 4 set above no longer shows.
  b->Piece()->SetPD(nullptr);
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(b->ColorIndex(), 0);
  EXPECT_EQ(b->PD(), nullptr);
  EXPECT_FALSE(b->IsMatchable());
}

TEST_F(BoardTest, PredicatesCombineCellPanelAndPiece) {
  LayBasicBoard();
  Board* empty = Cell(1, 1);
  EXPECT_TRUE(empty->IsFillable());
  EXPECT_FALSE(empty->IsStealable());  // nothing to take
  EXPECT_TRUE(empty->IsDropable());
  // The same cell, still without a piece, swaps its answers on state alone: it can no longer be
  // filled but can now be stolen from.
  empty->SetState(Board::STATE::WAIT_DESTROY);
  EXPECT_FALSE(empty->IsFillable());
  EXPECT_TRUE(empty->IsStealable());  // the piece is on its way out

  Board* filled = LayNormal(2, 2);
  EXPECT_FALSE(filled->IsFillable());
  EXPECT_TRUE(filled->IsMatchable());
  EXPECT_TRUE(filled->IsStealable());
  // Only the portal type changes, so the piece and panel that made the cell usable above are not
  // what stops the drop.
  filled->PortalType = PORTAL_TYPE::IN;
  EXPECT_FALSE(filled->IsDropable());  // pieces leave an entrance through the portal only

  // A creator cell is always stealable: it makes the piece it gives.
  Board* creator = Cell(4, 8);
  creator->ResetPanel(gm->PanelTypeAt(static_cast<int>(Data::PanelCode::CreatorPanel)), -1, {});
  EXPECT_TRUE(creator->IsStealable());
  EXPECT_FALSE(creator->IsFillable());

  Board* hole = Cell(5, 5);
  hole->ResetPanel(gm->GetPanelType<EmptyPanel>(), -1, {});
  EXPECT_FALSE(hole->IsFillable());
  EXPECT_FALSE(hole->IsDropable());
}

TEST_F(BoardTest, IndexLookupsOffTheBoardGiveNoCellAndAreReportedOnce) {
  rt::LogCapture capture;
  EXPECT_EQ(gm->Item(80), Cell(8, 8));
  EXPECT_EQ(gm->Item(81), nullptr);
  EXPECT_EQ(gm->Item(-1), nullptr);
  EXPECT_EQ(gm->Item(81), nullptr);
  // Each of the three lookups outside 0 to 80 raises the assertion, the repeated 81 included,
  // while the error text naming index 81 is logged only the first time.
  EXPECT_EQ(capture.Count(LogType::Exception, "Out_of_range_of_board_index."), 3);
  EXPECT_EQ(capture.Count(LogType::Error, "Out of range of board index 81"), 1);
}

}  // namespace
}  // namespace puzzletest
