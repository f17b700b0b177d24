// The board laid from a level record: where each array entry lands, what each piece code becomes,
// the colours and their weights, portal pairs, the outline, treasure exits, and the removal of
// ready-made matches.
#include "ControllerFixture.h"
#include "engine/DashBound.h"
#include "runtime/draw/Mesh.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using LevelSetupTest = ControllerTest;

// The pass checks the whole board, not just the marked cell, so an entry that landed on a second
// cell would fail too. For (2, 7) the entry is (8 - 7) * 9 + 2 = 11, and for (0, 0) it is 72, the
// start of the last row stored.
TEST_F(LevelSetupTest, EachArrayEntryLandsOnItsCellTopRowFirst) {
  // Entry (8 - y) * 9 + x describes the cell (x, y): a marked entry shows up on that cell only.
  for (Point p : {Point(0, 0), Point(2, 7), Point(8, 8), Point(5, 3)}) {
    // A new level for each point drops the marks of the point before. Kept, they would show up on
    // a second cell and break the comparison with p.
    level = nibtest::MakeLevel("test.level");
    SetPanel(p.X, p.Y, PanelCode::ColorChangerPanel);
    At(level->colors, p.X, p.Y) = 2;
    At(level->shaded, p.X, p.Y) = 1;
    Lay();
    for (Board* b : gm->Boards()) {
      const bool marked = b->PT == p;
      EXPECT_EQ(b->PND()->Is(PanelCode::ColorChangerPanel), marked) << b->ToString();
      // A cell without a shaded entry reads -1, not 0, so the two cases can't be confused.
      EXPECT_EQ(b->ShadedDurability(), marked ? 1 : -1) << b->ToString();
    }
    // Colour codes count from 1 and colour indices from 0, so the stored 2 reads back as 1.
    EXPECT_EQ(Cell(p.X, p.Y)->ColorIndex(), 1);
  }
}

// The cases lie side by side in row 2, one per column, so a single layout checks them all.
// Strengths are stored one higher than the durability they give: 3 becomes 2, and 0 becomes -1.
TEST_F(LevelSetupTest, EachPieceCodeGetsItsColourDurabilityAndCounter) {
  struct Case {
    PieceCode code;
    int colorCode, pieceStrength, fallBack;
    int color, durability, counter;
  };
  // Only the last case reads this default: its own counter is 0, so it ends up with 9, while the
  // time bomb before it keeps its 4.
  level->defaultFallBackTime = 9;
  const Case cases[] = {
      {PieceCode::NormalPiece, 3, 0, 0, 2, -1, 0},
      {PieceCode::PackagePiece, 2, 3, 0, 1, 2, 0},
      {PieceCode::MagicBubblePiece, 0, 2, 0, 1, 1, 0},  // a blocker: colour and durability from its strength
      {PieceCode::StonePiece, 3, 0, 0, 3, -1, 0},       // a stone keeps the stored code as its colour
      {PieceCode::TimeBombPiece, 1, 0, 4, 0, -1, 4},    // the cell's counter replaces the level's
      {PieceCode::TimeBombPiece, 1, 0, 0, 0, -1, 9},
  };
  int x = 0;
  for (const Case& c : cases) {
    SetPiece(x, 2, c.code, c.colorCode);
    At(level->pieceStrengths, x, 2) = c.pieceStrength;
    At(level->fallBackTime, x, 2) = c.fallBack;
    ++x;
  }
  Lay();
  // The second walk has to start at column 0 again and follow the same order, as a case is tied to
  // its cell by nothing but its position in the table.
  x = 0;
  for (const Case& c : cases) {
    const Board* b = Cell(x++, 2);
    SCOPED_TRACE(b->ToString());
    // This one is an ASSERT because the lines below read the cell's piece.
    ASSERT_TRUE(b->IsFilled());
    EXPECT_TRUE(b->PD()->Is(c.code));
    EXPECT_EQ(b->ColorIndex(), c.color);
    EXPECT_EQ(b->Piece()->Durability(), c.durability);
    EXPECT_EQ(b->Piece()->FallBackTime(), c.counter);
  }
}

// Each setup is laid with five seeds, since a run among random colours depends on the draw. The
// laid board must have no ready match, while the fixed colours and the special pieces stay as the
// level gave them.
TEST_F(LevelSetupTest, NoReadyMadeRunOfThreeIsLeftOfRandomColours) {
  // A stand-in special kind that links: it keeps its kind and changes only its colour.
  struct Board3 {
    const char* name;
    std::vector<int> weights;
    std::vector<std::pair<Point, int>> fixed;  // cell, colour code
    std::vector<Point> specials;
  };
  // In the fourth setup the free cell (3, 4) has colour 0 on both sides, at x 1, 2 and 4, 5, and
  // below it at y 2 and 3. Drawing 0 there would complete a row of five and a column of three, so
  // one of the other three colours has to be found.
  const Board3 boards[] = {
      {"random, four colours", {100, 100, 100, 100, 0, 0}, {}, {}},
      {"random, three colours", {100, 100, 100, 0, 0, 0}, {}, {}},
      {"a fixed run of three stays", {100, 100, 100, 0, 0, 0}, {{{0, 4}, 1}, {{1, 4}, 1}, {{2, 4}, 1}}, {}},
      {"a random cell between fixed pairs", {100, 100, 100, 100, 0, 0},
       {{{1, 4}, 1}, {{2, 4}, 1}, {{4, 4}, 1}, {{5, 4}, 1}, {{3, 2}, 1}, {{3, 3}, 1}}, {}},
      {"specials keep their kind", {100, 100, 100, 0, 0, 0}, {}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
  };
  PieceDefinition* special = gm->PieceTypeAt(static_cast<int>(PieceCode::HorizontalPiece));
  // This changes the piece type held by the controller, not a single piece, so it is set once
  // ahead of the loops and holds for all the setups.
  special->isMatchable = true;
  for (const Board3& setup : boards) {
    SCOPED_TRACE(setup.name);
    for (int seed : {1, 2, 3, 4, 5}) {
      level = nibtest::MakeLevel("test.level");
      level->normalProbability = setup.weights;
      for (auto [p, code] : setup.fixed) At(level->colors, p.X, p.Y) = code;
      for (Point p : setup.specials) SetPiece(p.X, p.Y, PieceCode::HorizontalPiece);
      // The capture lives for one seed, so an error logged for one seed isn't counted against the
      // next.
      rt::LogCapture capture;
      SetUpLevel(gm, level.get(), seed);
      // The check is given the level as well as the board: in the third setup a fixed run of three
      // is still there after the layout, and it must not count as a ready match.
      EXPECT_TRUE(NoReadyMatch(level.get())) << "seed " << seed;
      EXPECT_FALSE(capture.Contains("Failed to eliminate"));
      for (auto [p, code] : setup.fixed) EXPECT_EQ(Cell(p.X, p.Y)->ColorIndex(), code - 1) << p.ToString();
      for (Point p : setup.specials) EXPECT_TRUE(Cell(p.X, p.Y)->PD()->Is(PieceCode::HorizontalPiece));
    }
  }
}

// With one colour no redraw can break up a run. The setup has to give up, log the error once and
// leave the colours alone, and the level must still reach its idle phase and take moves.
TEST_F(LevelSetupTest, ABoardThatCannotSettleIsLoggedAndPlayedAsItIs) {
  level->normalProbability = {100, 0, 0, 0, 0, 0};  // one colour: every row is a run
  rt::LogCapture capture;
  Play();
  EXPECT_EQ(capture.Count(rt::LogType::Error, "Failed to eliminate pre-start match."), 1);
  for (Board* b : gm->Boards()) EXPECT_EQ(b->ColorIndex(), 0);
  EXPECT_TRUE(RunUntil(PUMP_STATE::IDLE));
  EXPECT_TRUE(gm->CanMove());
}

// Three rules decide the colours in play. The easy weights replace the level's own once the
// straight failures reach activateEasy, and colour 5 takes part only on a bonus level not yet
// cleared, whatever its weight. Without weights the first five colours are used.
TEST_F(LevelSetupTest, ColourWeightsFollowTheLevelItsFailuresAndItsBonusState) {
  struct Case {
    const char* name;
    std::vector<int> normal;
    bool easy;
    int straightFails;
    bool bonus, cleared;
    std::vector<int> colours;
  };
  const std::vector<int> six = {100, 100, 100, 100, 100, 100};
  const Case cases[] = {
      {"no weights: five colours", {}, false, 0, false, false, {0, 1, 2, 3, 4}},
      {"the level's weights", {100, 0, 100, 100, 0, 0}, false, 0, false, false, {0, 2, 3}},
      {"easy, one failure short", {100, 100, 100, 100, 100, 0}, true, 1, false, false, {0, 1, 2, 3, 4}},
      {"easy from the second failure", {100, 100, 100, 100, 100, 0}, true, 2, false, false, {0, 1, 3}},
      {"easy after more", {100, 100, 100, 100, 100, 0}, true, 5, false, false, {0, 1, 3}},
      {"coin colour off a bonus level", six, false, 0, false, false, {0, 1, 2, 3, 4}},
      {"coin colour on an uncleared bonus level", six, false, 0, true, false, {0, 1, 2, 3, 4, 5}},
      {"coin colour off a cleared bonus level", six, false, 0, true, true, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level = nibtest::MakeLevel("test.level");
    level->normalProbability = c.normal;
    level->enableEasy = c.easy;
    // With the threshold at 2, one failure keeps the normal weights, while two or five switch to
    // the easy ones, whose nonzero entries are colours 0, 1 and 3.
    level->activateEasy = 2;
    level->easyProbability = {100, 100, 0, 100, 0, 0};
    level->isBonusGame = c.bonus;
    // The record has to be filled in before Lay, which works out the colours from it.
    level->record().StraightFailCount = c.straightFails;
    level->record().Cleared = c.cleared;
    Lay();
    EXPECT_EQ(gm->ColorIndices(), c.colours);
    // A colour of weight 0 is never drawn.
    std::array<int, 6> drawn{};
    // 300 draws make it practically impossible to miss one of six equally weighted colours, so the
    // check below can also demand that every colour in play turns up.
    for (int i = 0; i < 300; ++i) ++drawn[static_cast<size_t>(gm->GetRandomColorIndex(-1))];
    for (int colour = 0; colour < 6; ++colour) {
      const bool inPlay = std::find(c.colours.begin(), c.colours.end(), colour) != c.colours.end();
      EXPECT_EQ(drawn[static_cast<size_t>(colour)] > 0, inPlay) << colour;
    }
  }
}

// A panel's portal number is one above its pair, so 3 gives pair 2, while the numbers in the
// level's arrays are taken as they are. In the arrays type 1 is an entrance and type 2 an exit.
TEST_F(LevelSetupTest, PortalsPairByTheirNumberAndTheLevelsArraysOverrideThem) {
  SetPanel(1, 8, PanelCode::PortalA, 3);  // entrance, pair 2
  SetPanel(1, 2, PanelCode::PortalB, 3);  // exit, pair 2
  SetPanel(6, 5, PanelCode::PortalA, 2);  // pair 1, but the arrays make it an exit of pair 4
  // The arrays start as zeros for the 81 cells. A zero entry overrides nothing, which is why the
  // portals at (1, 8) and (1, 2) still get their pair from their panels.
  level->portalTypes.assign(81, 0);
  level->portalIndices.assign(81, 0);
  At(level->portalTypes, 6, 5) = 2;
  At(level->portalIndices, 6, 5) = 4;
  At(level->portalTypes, 7, 7) = 1;  // a plain cell made an entrance of pair 4
  At(level->portalIndices, 7, 7) = 4;
  At(level->portalTypes, 3, 3) = 1;  // a type without a number is no portal
  Lay();
  Board* in = Cell(1, 8);
  Board* out = Cell(1, 2);
  EXPECT_EQ(in->PortalType, PORTAL_TYPE::IN);
  EXPECT_EQ(in->PortalIndex, 2);
  EXPECT_EQ(out->PortalType, PORTAL_TYPE::OUT);
  EXPECT_EQ(out->PortalIndex, 2);
  // A portal code leaves no panel of its own behind: the cell gets the basic panel, and the portal
  // is kept in PortalType and PortalIndex.
  EXPECT_EQ(in->PND(), Basic());
  EXPECT_EQ(gm->GetPortalOfTheOtherSide(out), in);
  EXPECT_EQ(gm->GetPortalOfTheOtherSide(in), out);
  EXPECT_EQ(Cell(6, 5)->PortalType, PORTAL_TYPE::OUT);
  EXPECT_EQ(Cell(6, 5)->PortalIndex, 4);
  // This pair exists through the arrays alone: (6, 5) was turned from an entrance into an exit,
  // and (7, 7) had no portal panel.
  EXPECT_EQ(gm->GetPortalOfTheOtherSide(Cell(6, 5)), Cell(7, 7));
  EXPECT_FALSE(Cell(3, 3)->IsPortal());
}

TEST_F(LevelSetupTest, TheOutlineLeavesOutHolesCreatorsAndObstructionsOnly) {
  // Each measurement also checks that the shadow is as wide as the outline, so the two can't drift
  // apart between layouts.
  auto outlineSize = [this] {
    const auto& mesh = gm->bound->mesh();
    EXPECT_EQ(gm->boundShadow->mesh()->bounds.size().x, mesh->bounds.size().x);
    return mesh->bounds.size();
  };
  rt::LogCapture quiet;  // the stand-in creator and the unpaired portal are reported
  Lay();
  // The line is centred on the edge of the board, so half its width sticks out on either side and
  // the bounds grow by one full width.
  const float line = gm->Size() * 0.15f;
  EXPECT_NEAR(outlineSize().x, 9 * gm->Size() + line, 1e-3);
  // Column 0 alternates creators and holes, and row 8 becomes obstructions. What is left spans x 1
  // to 8 and y 0 to 7, hence eight cells each way.
  for (int y = 0; y < 9; ++y) SetPanel(0, y, y % 2 ? PanelCode::EmptyPanel : PanelCode::CreatorPanel);
  for (int x = 1; x < 9; ++x) SetPanel(x, 8, PanelCode::InvisibleObstructionPanel);
  SetPanel(8, 0, PanelCode::PortalB, 2);  // portal cells stay inside
  Lay();
  EXPECT_NEAR(outlineSize().x, 8 * gm->Size() + line, 1e-3);
  EXPECT_NEAR(outlineSize().y, 8 * gm->Size() + line, 1e-3);
}

TEST_F(LevelSetupTest, TreasureExitsAreMarkedOnTreasureLevelsOnly) {
  level->isTreasureGame = true;
  // The goals are read as x, y pairs: (1, 0) and (4, 0), which gives the two markers counted
  // below.
  level->treasureGoal = {1, 0, 4, 0};
  Lay();
  EXPECT_EQ(InUse("Triangle"), 2);
  rt::GameObject* marker = gm->TreasureMarker(Cell(4, 0));
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->transform()->localPosition().y, Cell(4, 0)->LocalPosition().y - 0.9f * gm->Size(), 1e-4);
  EXPECT_EQ(marker->transform()->localPosition().z, -10.f);
  // The same level is laid again with the goals still in it, so the flag alone must keep the
  // markers away, and those of the first layout must have been handed back.
  level->isTreasureGame = false;
  Lay();
  EXPECT_EQ(InUse("Triangle"), 0);
  EXPECT_EQ(gm->TreasureMarker(Cell(4, 0)), nullptr);
}

}  // namespace
}  // namespace puzzletest
