// The constant panel kinds: their answers, the checkerboard tile, the blocker panel's shield.
#include <string>
#include <vector>

#include "engine/PuzzleFixture.h"
#include "pieces/blockers/DefaultPanel.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

// Asks the panel kinds for their fixed answers and compares them with a table, then lays single
// panels on a basic board to see what they do to a cell. The table test needs no board, since it
// looks kinds up by name and questions them directly. The other tests first call LayBasicBoard,
// then change cells through ResetPanel and read the result back from the cell or from its panel's
// views.
class ConstantPanelsTest : public PuzzleTest {};

struct Row {
  const char* kind;
  PanelAnswers expected;
};

constexpr bool Y = true, N = false;

// solid, fallable, fillable, matchable, stealable, switchable, destroyable, splashHitable, destroyablePiece, reducible
const Row kRows[] = {
    {"BasicPanel", {N, Y, Y, Y, Y, Y, N, N, Y, Y}},
    {"EmptyPanel", {Y, N, N, N, N, N, N, N, N, N}},
    {"FactoryPanel", {Y, N, N, N, N, N, N, N, N, N}},
    {"ColorChangerPanel", {N, Y, Y, Y, Y, Y, N, N, Y, Y}},
    {"InvisibleObstructionPanel", {Y, N, N, N, N, N, N, N, N, N}},
    {"BlockerPanel", {Y, N, Y, N, N, N, Y, N, N, Y}},
    // Stand-ins answer as their kinds will.
    {"ConveyorPanel", {N, Y, Y, Y, Y, Y, N, N, Y, Y}},
    {"CreatorIcecreamBombPanel", {N, N, N, N, Y, N, N, N, N, N}},
    {"SnowPanel", {Y, N, N, N, N, N, Y, Y, N, Y}},
    {"FrostPanel", {Y, N, Y, N, N, N, Y, Y, N, Y}},
    {"LockedPanel", {Y, N, Y, Y, N, Y, Y, N, N, Y}},
    {"CagePanel", {Y, N, Y, Y, N, N, Y, N, N, Y}},
    {"CupcakePanel", {Y, N, N, N, N, N, Y, Y, N, N}},
    {"CandyJarPanel", {Y, N, N, N, N, N, Y, Y, N, N}},
    {"RocketBombBoxPanel", {Y, N, N, N, N, N, Y, Y, N, Y}},
    {"BossPanel", {Y, N, N, N, N, N, N, Y, N, N}},
};

TEST_F(ConstantPanelsTest, EveryKindAnswersItsRowOfTheTable) {
  for (const Row& r : kRows) {
    // An unknown name and a type that is not a panel both end as null here, so the assertion stops
    // the test before the kind is used.
    auto* kind = dynamic_cast<PanelDefinition*>(gm->FindType(r.kind));
    ASSERT_NE(kind, nullptr) << r.kind;
    // This panel is not laid on the board, so the answers have to come from the kind itself.
    BoardPanel bp(nullptr);
    const PanelAnswers& e = r.expected;
    // The order must match want below, because a failure reports only the index: predicate 3 is
    // matchable, predicate 7 splashHitable.
    const bool got[] = {kind->IsSolid(&bp),       kind->IsFallable(&bp),        kind->IsFillable(&bp),
                        kind->IsMatchable(&bp),   kind->IsStealable(&bp),       kind->IsSwitchable(&bp),
                        kind->IsDestroyable(&bp), kind->IsSplashHitable(&bp),   kind->IsDestroyablePiece(&bp),
                        kind->IsReducibleDurability(&bp)};
    const bool want[] = {e.solid,       e.fallable,      e.fillable,         e.matchable,          e.stealable,
                         e.switchable,  e.destroyable,   e.splashHitable,    e.destroyablePiece,   e.reducibleDurability};
    // The 10 is the length of both arrays; a predicate added to them goes unchecked until this
    // bound grows too.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], want[i]) << r.kind << " predicate " << i;
  }
}

TEST_F(ConstantPanelsTest, TheCheckerboardTintDependsOnlyOnParity) {
  LayBasicBoard();
  auto tint = [this](int x, int y) {
    rt::GameObject* tile = Cell(x, y)->Panel()->Item(BoardPanel::TYPE::DEFAULT);
    return rt::Color32(tile->GetComponent<rt::SpriteRenderer>()->color);
  };
  // The two tints share their colour and differ in alpha alone: 204 is 0.8 of 255, 178 about 0.7.
  const rt::Color32 even{26, 0, 78, 204}, odd{26, 0, 78, 178};
  // The coordinates add up to 0, 2 and 14, all even; the next loop's add up to 1, 1 and 15.
  for (Point p : {Point(0, 0), Point(1, 1), Point(8, 6)}) EXPECT_EQ(tint(p.X, p.Y).a, even.a) << p.ToString();
  for (Point p : {Point(1, 0), Point(0, 1), Point(7, 8)}) EXPECT_EQ(tint(p.X, p.Y).a, odd.a) << p.ToString();
  EXPECT_EQ(tint(0, 0).r, 26);
  EXPECT_EQ(tint(0, 0).b, 78);
  EXPECT_EQ(tint(0, 0).g, 0);
}

TEST_F(ConstantPanelsTest, TheBlockerPanelIgnoresSplashesAndWearsDownUnderDirectHits) {
  LayBasicBoard();
  // The piece goes in before the panel, so the test can tell whether it survives underneath.
  Board* b = LayNormal(3, 3, 1);
  b->ResetPanel(gm->GetPanelType<BlockerPanel>(), 0, {});
  EXPECT_FALSE(b->IsMatchable());
  EXPECT_FALSE(b->IsDropable());
  b->SplashHit();
  // Durability 0 is the last layer, not a cleared panel: the splash leaves it alone, and the
  // single direct hit below turns the cell into a basic one.
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_EQ(b->PND(), gm->GetPanelType<BlockerPanel>());
  b->Hit(true);  // a match next to or on it goes to the panel, never the piece
  EXPECT_TRUE(b->IsFilled());
  EXPECT_EQ(b->PND(), Basic());
  EXPECT_TRUE(b->IsMatchable());  // the piece is free now
}

TEST_F(ConstantPanelsTest, HolesAreDrawnAsNothingAndOrdinaryCellsSitOnTheTile) {
  LayBasicBoard();
  Cell(1, 1)->ResetPanel(gm->GetPanelType<EmptyPanel>(), 0, {});
  Cell(2, 1)->ResetPanel(gm->GetPanelType<InvisibleObstructionPanel>(), 0, {});
  Cell(3, 1)->ResetPanel(gm->GetPanelType<ColorChangerPanel>(), 0, {});
  for (int x : {1, 2}) {
    for (auto t : {BoardPanel::TYPE::DEFAULT, BoardPanel::TYPE::BACK, BoardPanel::TYPE::FRONT})
      EXPECT_EQ(Cell(x, 1)->Panel()->Item(t), nullptr);
  }
  // Asserted, not expected, because the next line dereferences the item.
  ASSERT_NE(Cell(3, 1)->Panel()->Item(BoardPanel::TYPE::BACK), nullptr);
  EXPECT_EQ(Cell(3, 1)->Panel()->Item(BoardPanel::TYPE::BACK)->name(), "ColorChangerPanel1");
  // The colour changer's own view lies on the BACK layer and does not replace the checkerboard
  // tile.
  EXPECT_NE(Cell(3, 1)->Panel()->Item(BoardPanel::TYPE::DEFAULT), nullptr);
  EXPECT_NE(Cell(0, 0)->Panel()->Item(BoardPanel::TYPE::DEFAULT), nullptr);
}

}  // namespace
}  // namespace puzzletest
