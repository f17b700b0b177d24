// What an accepted link does to the board: the token a line link leaves after its hits, the tokens a
// loop arms, the splash round the link, the runs of one sound.
#include <vector>

#include "engine/LinkRules.h"
#include "engine/MatchResolution.h"
#include "engine/MoveFixture.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using TYPE = LineBreaker::TYPE;

// Calls the steps of MatchResolution directly on links built by hand from cells, with no pointer
// events, on a board filled before each test. Steps that take a delay only schedule their work, so
// a test calls one, moves the clock with Advance and then looks at the cells, the queue of waiting
// tokens, the hit times or the recorded sounds. Lengths, directions and delays are chosen so that
// each expected value can be worked out from the link.
class MatchResolutionTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    FillBoard();
  }
  // A snake of n cells through the lower rows: right along row 0, up, left along row 1, ...
  std::vector<Board*> Snake(int n) const {
    std::vector<Board*> cells;
    for (int i = 0; i < n; ++i) {
      // For i = 11 the row is 1 and col is 2, which odd rows mirror to 6, so a snake of 12 ends at
      // (6, 1).
      const int row = i / 9, col = i % 9;
      cells.push_back(Cell(row % 2 == 0 ? col : 8 - col, row));
    }
    return cells;
  }
};

TEST_F(MatchResolutionTest, ALineLinkLeavesItsTokenInItsLastCellAfterTheDelay) {
  struct Row {
    int n;
    TYPE type;
  };
  // The snake's last step runs along a row (orthogonal) except where it turns up a column.
  for (const Row& r : std::vector<Row>{{3, TYPE::None}, {4, TYPE::None}, {5, TYPE::Horizontal}, {6, TYPE::Horizontal},
                                       {7, TYPE::Cross}, {9, TYPE::Cross}, {10, TYPE::All}, {12, TYPE::All}}) {
    // The longer snakes run through cells where earlier rows left a token, such as (4, 0) after
    // the row of five, so each row starts from a newly filled board.
    FillBoard();
    const std::vector<Board*> link = Snake(r.n);
    MatchResolution::CreateLineBreaker(gm, link, 0.3f);
    // The two advances straddle the 0.3 s delay: nothing may lie in the cell at 0.25 s, and the
    // token must be there at 0.35 s.
    Advance(0.25);
    EXPECT_FALSE(link.back()->HasLineBreaker()) << r.n;
    Advance(0.1);
    if (r.type == TYPE::None) {
      EXPECT_FALSE(link.back()->HasLineBreaker()) << r.n;
      continue;
    }
    ASSERT_TRUE(link.back()->HasLineBreaker()) << r.n;
    EXPECT_EQ(link.back()->Breaker()->Type(), r.type) << r.n;
    EXPECT_EQ(link.back()->Breaker()->State(), LineBreaker::STATE::WAIT);
  }
  // One sound for each row that earns a token (5, 6, 7, 9, 10 and 12 cells); the links of three
  // and four stay silent.
  EXPECT_EQ(Plays("create_linebreaker"), 6);
  // A diagonal last step of a seven-cell link gives an X.
  FillBoard();
  std::vector<Board*> link = Snake(6);
  // Snake(6) ends at (5, 0), so (6, 1) is the seventh cell, reached by the step (1, 1).
  link.push_back(Cell(6, 1));
  MatchResolution::CreateLineBreaker(gm, link, 0.f);
  EXPECT_EQ(Cell(6, 1)->Breaker()->Type(), TYPE::X);
}

TEST_F(MatchResolutionTest, ATokenAlreadyInTheLastCellIsQueuedBeforeTheNewOneIsPlaced) {
  const std::vector<Board*> link = Snake(5);
  link.back()->ResetBreaker(TYPE::Vertical, false);
  // Keeps the pointer, because the cell holds a different token after the call and the old one can
  // then be reached only through the queue.
  LineBreaker* old = link.back()->Breaker();
  MatchResolution::CreateLineBreaker(gm, link, 0.f);
  ASSERT_EQ(gm->PerformPowerWaitingQueue().size(), 1u);
  EXPECT_EQ(gm->PerformPowerWaitingQueue().front(), old);
  EXPECT_NE(old->WaitingMarker(), nullptr);
  EXPECT_NE(link.back()->Breaker(), old);
  EXPECT_EQ(link.back()->Breaker()->Type(), TYPE::Horizontal);
  EXPECT_EQ(old->Owner(), link.back());  // it fires where it lay
}

TEST_F(MatchResolutionTest, ALoopArmsOneQueuedTokenPerEnclosedCellAndLeavesNoneOnTheBoard) {
  std::vector<Board*> ring;
  // The ring runs clockwise and does not repeat its first cell; (2, 3) closes it by being next to
  // (2, 4).
  for (Point p : {Point(2, 4), Point(3, 4), Point(4, 4), Point(4, 3), Point(4, 2), Point(3, 2), Point(2, 2), Point(2, 3)})
    ring.push_back(gm->Item(p));
  gm->SelectedBoard() = ring;  // the enclosure reads the controller's link
  std::vector<Board*> enclosed;
  LinkRules::EnclosedCells(*gm, ring, enclosed);
  ASSERT_EQ(enclosed, (std::vector<Board*>{Cell(3, 3)}));
  // A token already lying in the enclosed cell must be queued ahead of the loop's own and taken
  // off the cell, which gives two queue entries for one enclosed cell.
  Cell(3, 3)->ResetBreaker(TYPE::Horizontal, false);
  LineBreaker* resident = Cell(3, 3)->Breaker();
  MatchResolution::CreateLineBreakerByRoundMatch(gm, ring, enclosed);
  auto& queue = gm->PerformPowerWaitingQueue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0], resident);
  EXPECT_EQ(queue[1]->Type(), TYPE::All);  // eight cells
  EXPECT_EQ(queue[1]->Owner(), Cell(3, 3));
  EXPECT_FALSE(Cell(3, 3)->HasLineBreaker());
  EXPECT_EQ(InUse("SpecialBlockLink"), 2);
  Advance(0.05);
  EXPECT_EQ(Plays("create_linebreaker"), 1);
}

TEST_F(MatchResolutionTest, TheSplashTakesEachOrthogonalNeighbourOnceAndACaveOncePerLinkedNeighbour) {
  const std::vector<Board*> link = {Cell(3, 4), Cell(4, 4), Cell(5, 4)};
  Board* cave = Cell(4, 5);
  cave->ResetPanel(gm->PanelTypeAt(static_cast<int>(Data::PanelCode::CavePanel)), 0, {});
  // (6, 4) is the cell missing from the list expected below; without the stick it would be a
  // neighbour of the link's right end.
  Cell(5, 4)->ResetStickBlocker(-1, 0);  // cuts (5, 4) from (6, 4)
  std::vector<MatchResolution::Splash> around;
  MatchResolution::GetAroundBoards(link, false, around);
  std::vector<Point> cells;
  for (const auto& s : around) cells.push_back(s.first->PT);
  // The order follows the link: the neighbours of (3, 4) come first, then those of (4, 4), then
  // those of (5, 4), each with the cell above before the cell below. Linked cells are left out.
  EXPECT_EQ(cells, (std::vector<Point>{{3, 5}, {3, 3}, {2, 4}, {4, 5}, {4, 3}, {5, 5}, {5, 3}}));
  // The cave sits above one linked cell only: no repeat. Put it next to two.
  Cell(4, 5)->ResetPanel(Basic(), -1, {});
  // (4, 5) now touches two linked cells, (3, 5) on its left and (4, 4) below it. The flag decides
  // whether the cave is listed for both or once.
  const std::vector<Board*> bend = {Cell(3, 5), Cell(3, 4), Cell(4, 4)};
  Cell(4, 5)->ResetPanel(gm->PanelTypeAt(static_cast<int>(Data::PanelCode::CavePanel)), 0, {});
  MatchResolution::GetAroundBoards(bend, true, around);
  int caveSplashes = 0;
  for (const auto& s : around) caveSplashes += s.first == Cell(4, 5) ? 1 : 0;
  EXPECT_EQ(caveSplashes, 2);
  // The same vector is passed again without being emptied, so a count of 1 also shows that the
  // call replaces the old contents.
  MatchResolution::GetAroundBoards(bend, false, around);
  caveSplashes = 0;
  for (const auto& s : around) caveSplashes += s.first == Cell(4, 5) ? 1 : 0;
  EXPECT_EQ(caveSplashes, 1);
}

TEST_F(MatchResolutionTest, SplashHitsComeWithTheirLinkedCellOrAllTogetherForALoop) {
  RecordingPiece* soft = AddPieceKind();
  soft->isSplashHitable = true;
  for (Point p : {Point(0, 1), Point(2, 1)}) gm->Item(p)->ResetPiece(soft, 0, -1);
  const std::vector<Board*> link = {Cell(0, 0), Cell(1, 0), Cell(2, 0)};
  std::vector<MatchResolution::Splash> scratch;
  HitClock clock;
  MatchResolution::SplashHit(gm, link, 0.f, scratch);
  Advance(0.3);
  // The splash keeps pace with the link at 0.05 s per cell: (0, 1) goes with the first cell at
  // 0.10 s, and (2, 1) with the third at 0.10 + 2 * 0.05 = 0.20 s.
  EXPECT_NEAR(clock.At({0, 1}), 0.10, 0.006);
  EXPECT_NEAR(clock.At({2, 1}), 0.20, 0.006);
  EXPECT_FALSE(clock.Hit({1, 1}));  // a normal piece takes no splash
  for (Point p : {Point(0, 1), Point(2, 1)}) gm->Item(p)->ResetPiece(soft, 0, -1);
  // A new clock counts from here, so the times below do not include the 0.3 s already advanced.
  HitClock loop;
  // With a delay above zero the stagger goes away: both neighbours are hit at 0.3 + 0.10 = 0.40 s,
  // though they lie beside different linked cells.
  MatchResolution::SplashHit(gm, link, 0.3f, scratch);
  Advance(0.5);
  EXPECT_NEAR(loop.At({0, 1}), 0.40, 0.006);
  EXPECT_NEAR(loop.At({2, 1}), 0.40, 0.006);
}

TEST_F(MatchResolutionTest, ASoundRunPlaysItsClipCountTimesDelayApartAndNothingWithEffectsOff) {
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", 4, 0.075f, 1.f);
  Advance(0.4);
  const std::vector<double> starts = Starts("destroy_normal");
  ASSERT_EQ(starts.size(), 4u);
  // The first clip starts at once and the others follow at 0.075, 0.15 and 0.225 s.
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], 0.075 * static_cast<double>(i), 0.006);
  sounds.clear();
  // A zero delay must still play the full count, all within the 0.02 s advanced.
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", 3, 0.f, 1.f);
  Advance(0.02);
  EXPECT_EQ(Plays("destroy_normal"), 3);
  sounds.clear();
  QVSoundHelper::SetEnableSFX(false);
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", 3, 0.05f, 1.f);
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", 0, 0.05f, 1.f);
  Advance(0.3);
  EXPECT_EQ(Plays("destroy_normal"), 0);
}

TEST_F(MatchResolutionTest, KillingTheMovesStepsStopsAPendingTokenAndSoundRun) {
  const std::vector<Board*> link = Snake(6);
  MatchResolution::CreateLineBreaker(gm, link, 0.3f);
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", 4, 0.1f, 1.f);
  Advance(0.05);
  // At 0.05 s only the first clip has started; the second is due at 0.1 s and the token at 0.3 s.
  // Both steps run under the one id of the move, so a single kill stops them, and the 0.5 s that
  // follow would show either if it had survived.
  rt::tw::Kill(MatchResolution::MoveTweenId(gm));
  Advance(0.5);
  EXPECT_FALSE(link.back()->HasLineBreaker());
  EXPECT_EQ(Plays("destroy_normal"), 1);
}

}  // namespace
}  // namespace puzzletest
