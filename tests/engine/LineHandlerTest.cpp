// The link line: its colour and sparkles by length, the sparkle's turn, the hinted line's fade-in and
// fade-out.
#include <vector>

#include "engine/LineHandler.h"
#include "engine/MoveFixture.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/ParticleSystem.h"

namespace puzzletest {
namespace {

// Puts a line handler on the controller's own game object, over a filled board, so the tests can
// call it directly with cells of their choice instead of drawing links by touch.
class LineHandlerTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    // The cells need pieces because the fade-out scales them. The base SetUp has to run first, as
    // it provides the controller used here.
    FillBoard();
    handler = gm->gameObject()->AddComponent<LineHandler>();
  }
  // A zigzag of n cells along the bottom rows.
  std::vector<Board*> Link(int n) const {
    std::vector<Board*> cells;
    // The first nine cells alternate between rows 0 and 1, the next nine between rows 2 and 3. The
    // tenth cell is thus (0, 3), far from the ninth at (8, 0): the handler joins cells in the
    // order given, neighbours or not.
    for (int i = 0; i < n; ++i) cells.push_back(Cell(i % 9, (i / 9) * 2 + (i % 2)));
    return cells;
  }
  LineHandler* handler = nullptr;
};

// The look changes at 5, 7 and 10 cells, and the rows sit on both sides of these limits: 4 is
// still plain white, 5 and 6 share the first colour, 7 and 9 the second, and 10 takes the third
// and switches the flare on.
TEST_F(LineHandlerTest, TheLineTellsTheTokenTheLinkWouldLeave) {
  struct Row {
    int n;
    rt::Color color;
    bool sparkles;
    bool flare;
  };
  const rt::Color white = rt::Color32{255, 255, 255, 204};
  const std::vector<Row> rows = {
      {2, white, false, false},           {4, white, false, false},           {5, handler->colors[0], true, false},
      {6, handler->colors[0], true, false}, {7, handler->colors[1], true, false}, {9, handler->colors[1], true, false},
      {10, handler->colors[2], true, true},
  };
  for (const Row& row : rows) {
    const std::vector<Board*> cells = Link(row.n);
    // No reset comes between the rows: MakeLine has to drop the line before it by itself, or the
    // segment count would add up.
    handler->MakeLine(cells);
    ASSERT_EQ(handler->Lines().size(), static_cast<size_t>(row.n - 1)) << row.n;
    for (const rt::LineRenderer* segment : handler->Lines()) EXPECT_EQ(segment->startColor, row.color) << row.n;
    EXPECT_EQ(handler->Effects().size(), row.sparkles ? static_cast<size_t>(row.n - 1) : 0u) << row.n;
    for (const SelectLine* s : handler->Effects()) EXPECT_EQ(s->flare->gameObject()->activeSelf(), row.flare) << row.n;
    // Each segment joins its two cells, behind the pieces.
    const rt::LineRenderer* first = handler->Lines().front();
    EXPECT_EQ(first->GetPosition(0), (rt::Vector3{cells[0]->LocalPosition().x, cells[0]->LocalPosition().y, 1.f}));
    EXPECT_EQ(first->GetPosition(1), (rt::Vector3{cells[1]->LocalPosition().x, cells[1]->LocalPosition().y, 1.f}));
  }
  EXPECT_EQ(InUse("LineRenderer"), 9);  // earlier lines went back
}

// The line starts in the third colour, so the first step wraps round to colors[0] and the second
// reaches colors[1]. Six more steps are two full rounds of three and end on the same colour.
TEST_F(LineHandlerTest, ALinkOfTenOrMoreCyclesItsColours) {
  handler->MakeLine(Link(10));
  const rt::LineRenderer* segment = handler->Lines().front();
  Advance(LineHandler::kCycleStepSeconds);
  EXPECT_EQ(rt::Color32(segment->startColor), rt::Color32(handler->colors[0]));
  Advance(LineHandler::kCycleStepSeconds);
  EXPECT_EQ(rt::Color32(segment->startColor), rt::Color32(handler->colors[1]));
  Advance(LineHandler::kCycleStepSeconds * 6);
  EXPECT_EQ(rt::Color32(segment->startColor), rt::Color32(handler->colors[1]));  // two cycles later
  handler->ResetLine();
  EXPECT_TRUE(handler->Lines().empty());
  EXPECT_TRUE(handler->Effects().empty());
}

TEST_F(LineHandlerTest, OneCellDrawsNothingAndSparklesTurnAlongTheirStep) {
  std::vector<Board*> one = {Cell(4, 4)};
  handler->MakeLine(one);
  EXPECT_TRUE(handler->Lines().empty());
  struct Row {
    Point a, b;
    float angle;
  };
  // The angle grows counterclockwise from straight up in steps of 45 degrees, so up and left is 45
  // and right is 270. The last row is no step between neighbours and falls back to 0.
  const std::vector<Row> rows = {{{4, 4}, {4, 5}, 0.f},   {{4, 4}, {3, 5}, 45.f},  {{4, 4}, {3, 4}, 90.f},
                                 {{4, 4}, {3, 3}, 135.f}, {{4, 4}, {4, 3}, 180.f}, {{4, 4}, {5, 3}, 225.f},
                                 {{4, 4}, {5, 4}, 270.f}, {{4, 4}, {5, 5}, 315.f}, {{4, 4}, {7, 7}, 0.f}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(LineHandler::GetAngles(gm->Item(r.a), gm->Item(r.b)).z, r.angle);
}

// Four cells make three segments. The first appears at once, fully transparent, and the others
// follow after 0.1 and 0.2 seconds, so all three are there at 0.22. Four cells are too few for
// sparkles.
TEST_F(LineHandlerTest, TheHintedLineFadesInCellByCellAndFadesOutPoppingAllButTheLastCell) {
  const std::vector<Board*> cells = Link(4);
  handler->MakeLineFadeIn(cells, 0.1f);
  EXPECT_EQ(handler->Lines().size(), 1u);
  EXPECT_FLOAT_EQ(handler->Lines().front()->startColor.a, 0.f);
  Advance(0.22);
  EXPECT_EQ(handler->Lines().size(), 3u);
  EXPECT_TRUE(handler->Effects().empty());
  Advance(0.4);
  EXPECT_EQ(rt::Color32(handler->Lines().front()->startColor), (rt::Color32{255, 255, 255, 204}));

  // A pop shrinks the piece at once and grows it back.
  handler->ResetLineFadeOut(cells);
  // One frame is enough to see the pops begin; waiting longer would let the pieces grow back past
  // the limit checked below.
  Frame(kStep);
  for (int i = 0; i < 3; ++i) EXPECT_LT(cells[static_cast<size_t>(i)]->Piece()->GO()->transform()->localScale().x, 0.5f) << i;
  EXPECT_GT(cells[3]->Piece()->GO()->transform()->localScale().x, 0.5f);
  Advance(0.21);
  EXPECT_EQ(InUse("LineRenderer"), 0);
}

// By 0.15 seconds the segments due at 0 and 0.1 are drawn, 2 of the 5. The half second after the
// stop would be ample for the rest, so a count still at 2 shows that the routine has ended.
TEST_F(LineHandlerTest, AStoppedFadeInKeepsWhatItDrewUntilTheNextReset) {
  handler->MakeLineFadeIn(Link(6), 0.1f);
  Advance(0.15);
  handler->StopLineRoutine();
  Advance(0.5);
  EXPECT_EQ(handler->Lines().size(), 2u);
  handler->ResetLine();
  EXPECT_EQ(InUse("LineRenderer"), 0);
}

// The hint's two segments are still fading when the new link draws its four. The end of the fade
// must hand back its own segments and not the new ones, so exactly four stay in use.
TEST_F(LineHandlerTest, ANewLinkDrawnWhileAHintFadesOutKeepsItsLine) {
  handler->MakeLineFadeIn(Link(3), 0.f);
  Advance(0.05);
  handler->ResetLineFadeOut(Link(3));
  handler->MakeLine(Link(5));
  Advance(0.3);
  EXPECT_EQ(handler->Lines().size(), 4u);
  EXPECT_EQ(InUse("LineRenderer"), 4);
}

}  // namespace
}  // namespace puzzletest
