// Belts drawn as strokes of the mouse: their cells' settings, their end arrows, loops, joining two ends
// with the wheel, and the strokes refused for the reasons the level compiler gives.
#include "editor/EditorFixture.h"

#include "editor/cells/EditorCodes.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelInfo.h"
#include "runtime/ui/Image.h"

namespace {

using Info = ConveyorInfo;
constexpr int L = 0, D = 1, R = 2, U = 3;

class ConveyorStrokeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Choose("Panel_ConveyorPanel");
  }
  Info BeltAt(int x, int y) {
    Info info;
    EXPECT_TRUE(Cell(x, y)->ConveyorInfoOf(info)) << "(" << x << ", " << y << ") holds no belt: " << Cell(x, y)->panelInfo;
    return info;
  }
  int ArrowShown(int x, int y) {
    int shown = -1;
    for (size_t d = 0; d < Cell(x, y)->conveyorPortals.size(); ++d)
      if (Cell(x, y)->conveyorPortals[d]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two arrows on one cell";
        shown = static_cast<int>(d);
      }
    return shown;
  }
  void ExpectBelt(int x, int y, Info::TYPE type, int in, int out) {
    Info b = BeltAt(x, y);
    EXPECT_EQ(b.Type, type) << "(" << x << ", " << y << ")";
    EXPECT_EQ(b.In, in) << "(" << x << ", " << y << ")";
    EXPECT_EQ(b.Out, out) << "(" << x << ", " << y << ")";
  }
};

TEST_F(ConveyorStrokeTest, AStrokeLeftToRightMakesABeginAMiddleAndAnEndWithArrowsAtTheOpenEnds) {
  Stroke({{2, 4}, {3, 4}, {4, 4}});
  ExpectBelt(2, 4, Info::TYPE::BEGIN, L, R);
  ExpectBelt(3, 4, Info::TYPE::MIDDLE, L, R);
  ExpectBelt(4, 4, Info::TYPE::END, L, R);
  EXPECT_EQ(ArrowShown(2, 4), L);
  EXPECT_EQ(ArrowShown(3, 4), -1);
  EXPECT_EQ(ArrowShown(4, 4), R);
  for (int x : {2, 3, 4}) {
    LECell* c = Cell(x, 4);
    EXPECT_EQ(c->panelIndex, EditorCodes::kConveyorPanel);
    EXPECT_EQ(c->backPanelImg->sprite(), editor->panels[EditorCodes::kConveyorPanel]->VariantImage(0)->sprite());
    EXPECT_NEAR(c->backPanelImg->transform()->localEulerAngles().z, 0.f, 0.01f);
  }
  EXPECT_EQ(Cell(2, 4)->panelInfo, R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})");
  EXPECT_TRUE(LEHelper::conveyorList().empty());
}

TEST_F(ConveyorStrokeTest, AStrokeThatEndsBesideItsFirstCellInLineWithItsEntryIsAClosedLoopWithoutArrows) {
  const std::vector<std::pair<int, int>> loop = {{2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
  Stroke(loop);
  for (auto [x, y] : loop) {
    EXPECT_EQ(BeltAt(x, y).Type, Info::TYPE::MIDDLE) << x << "," << y;
    EXPECT_EQ(ArrowShown(x, y), -1);
  }
  ExpectBelt(2, 1, Info::TYPE::MIDDLE, L, R);  // its entry side faces the last cell
  ExpectBelt(1, 1, Info::TYPE::MIDDLE, L, R);
  // The build takes it as one closed belt.
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*editor->CurrentLevel()).empty());
  ExpectBelt(3, 2, Info::TYPE::MIDDLE, D, L);  // a turn
  EXPECT_EQ(Cell(3, 2)->backPanelImg->sprite(), editor->panels[EditorCodes::kConveyorPanel]->VariantImage(1)->sprite());
}

TEST_F(ConveyorStrokeTest, TurningAnOpenEndWithTheWheelUntilItFacesAnotherBeltsEndJoinsTheTwo) {
  Stroke({{1, 6}, {2, 6}, {3, 6}});  // ends at (3, 6), leaving to the right
  Stroke({{4, 6}, {4, 5}});          // begins at (4, 6), entering from above
  ExpectBelt(3, 6, Info::TYPE::END, L, R);
  ExpectBelt(4, 6, Info::TYPE::BEGIN, U, D);
  WheelOver(4, 6, 1.f);  // its entry turns from UP to LEFT, facing the first belt's end
  ExpectBelt(3, 6, Info::TYPE::MIDDLE, L, R);
  ExpectBelt(4, 6, Info::TYPE::MIDDLE, L, D);
  EXPECT_EQ(ArrowShown(3, 6), -1);
  EXPECT_EQ(ArrowShown(4, 6), -1);
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*editor->CurrentLevel()).empty());
}

TEST_F(ConveyorStrokeTest, ABeginAtTheLeftEdgeEnteringFromTheLeftFindsNoNeighbour) {
  Stroke({{7, 4}, {8, 4}});  // the row below ends with a belt's end leaving to the right
  Stroke({{0, 5}, {1, 5}});
  ExpectBelt(0, 5, Info::TYPE::BEGIN, L, R);
  for (int notch = 0; notch < 4; ++notch) WheelOver(0, 5, 1.f);  // round to LEFT again
  ExpectBelt(0, 5, Info::TYPE::BEGIN, L, R);
  ExpectBelt(8, 4, Info::TYPE::END, L, R);
}

struct Refused {
  const char* name;
  std::vector<std::pair<int, int>> before;  // a belt drawn first
  std::vector<std::pair<int, int>> stroke;
  const char* reason;                       // part of the build's reason
};

class RefusedStrokeTest : public ConveyorStrokeTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedStrokeTest, IsRefusedForTheCompilersReasonAndTheCellsAreAsBefore) {
  const Refused& r = GetParam();
  if (!r.before.empty()) Stroke(r.before);
  std::vector<LECellData> was;
  for (const auto& ref : editor->cells) was.push_back(ref->Snapshot());
  const std::string beforeMessage = editor->Message();
  Stroke(r.stroke);
  for (size_t i = 0; i < was.size(); ++i) EXPECT_EQ(editor->cells[i]->Snapshot(), was[i]) << "cell " << i;
  EXPECT_NE(editor->Message().find("The stroke is refused"), std::string::npos) << editor->Message();
  EXPECT_NE(editor->Message().find(r.reason), std::string::npos) << editor->Message();
}

// The stroke's cells given the settings the stroke would have made are what the compiler's belt check
// refuses; the editor's message quotes it.
INSTANTIATE_TEST_SUITE_P(
    Strokes, RefusedStrokeTest,
    ::testing::Values(
        Refused{"PointsBack", {}, {{2, 3}, {3, 3}, {2, 3}}, "goes out of (3, 3) where it came in"},
        Refused{"HasNoEnd", {}, {{2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 1}}, "leaves the belt at (1, 0)"},
        Refused{"LeavesTheBoard", {}, {{0, 7}, {0, 6}, {1, 6}, {1, 7}, {1, 8}, {0, 8}}, "leaves the board at (0, 8)"},
        Refused{"RunsIntoAnotherBelt", {{3, 6}, {4, 6}, {5, 6}}, {{4, 8}, {4, 7}, {4, 6}}, "does not come from"},
        Refused{"SkipsACell", {}, {{1, 4}, {3, 4}, {4, 4}}, "not side by side"}),
    [](const ::testing::TestParamInfo<Refused>& i) { return std::string(i.param.name); });

TEST_F(ConveyorStrokeTest, AOneCellStrokeStaysAPlainBeltCell) {
  Paint(3, 3);
  EXPECT_EQ(Cell(3, 3)->panelIndex, EditorCodes::kConveyorPanel);
  EXPECT_TRUE(Cell(3, 3)->panelInfo.empty());
  EXPECT_TRUE(LEHelper::conveyorList().empty());
}

}  // namespace
