// Two-by-two blocks (caves, cakes, turning plates) and picture shapes of one to six cells, placed with the
// mouse; a shape that does not fit is refused and no cell off its place is touched.
#include "editor/EditorFixture.h"

#include "editor/cells/EditorCodes.h"
#include "leveldata/LevelChecker.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace {

class BlocksAndPicturesTest : public EditorTest {};

TEST_F(BlocksAndPicturesTest, ACaveFillsFourCellsWithTheirPartsAndIndicesFromTheLowerLeft) {
  Choose("Panel_CavePanel");
  Paint(2, 2);
  const int cells[4][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
  for (int k = 0; k < 4; ++k) {
    LECell* c = Cell(cells[k][0], cells[k][1]);
    EXPECT_EQ(c->panelIndex, EditorCodes::kCavePanel);
    EXPECT_EQ(c->panelInfo, "{\"Index\":" + std::to_string(k) + "}");
    EXPECT_EQ(c->backPanelImg->sprite(), editor->panels[EditorCodes::kCavePanel]->partImages[k]->sprite());
  }
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*editor->CurrentLevel()).empty());
}

TEST_F(BlocksAndPicturesTest, ACakeGivesTheFourQuarterCodesAndABlockThatWouldLeaveTheGridOnlyClearsTheCell) {
  Choose("Panel_Cake");
  Paint(2, 2);
  EXPECT_EQ(Cell(2, 2)->panelIndex, static_cast<int>(Data::PanelCode::CakePanelA));
  EXPECT_EQ(Cell(3, 2)->panelIndex, static_cast<int>(Data::PanelCode::CakePanelB));
  EXPECT_EQ(Cell(2, 3)->panelIndex, static_cast<int>(Data::PanelCode::CakePanelC));
  EXPECT_EQ(Cell(3, 3)->panelIndex, static_cast<int>(Data::PanelCode::CakePanelD));
  for (auto [x, y] : {std::pair{2, 2}, std::pair{3, 3}}) EXPECT_TRUE(Cell(x, y)->panelInfo.empty());
  EXPECT_FALSE(Shown(Cell(3, 3)->pieceImg));  // a cake holds no piece
  Choose("Panel_BossPanel");
  Paint(8, 5);  // X = 8: no room to the right
  EXPECT_EQ(Cell(8, 5)->panelIndex, EditorCodes::kNormalPanel);
  EXPECT_EQ(Cell(7, 5)->panelIndex, EditorCodes::kNormalPanel);
}

TEST_F(BlocksAndPicturesTest, ATurningPlateIsAClosedLoopOfFourBeltCells) {
  Choose("Panel_Plate_Clockwise");
  Paint(4, 4);
  const struct {
    int x, y, in, out;
  } clockwise[] = {{4, 4, 0, 1}, {3, 4, 1, 2}, {3, 3, 2, 3}, {4, 3, 3, 0}};
  for (const auto& e : clockwise) {
    ConveyorInfo info;
    ASSERT_TRUE(Cell(e.x, e.y)->ConveyorInfoOf(info));
    EXPECT_EQ(info.Type, ConveyorInfo::TYPE::MIDDLE);
    EXPECT_EQ(info.ImageType, ConveyorInfo::IMAGE_TYPE::PLATE_CLOCKWISE);
    EXPECT_EQ(info.In, e.in) << e.x << "," << e.y;
    EXPECT_EQ(info.Out, e.out) << e.x << "," << e.y;
  }
  Choose("Panel_Plate_Counterclockwise");
  Paint(7, 8);
  ConveyorInfo info;
  ASSERT_TRUE(Cell(6, 8)->ConveyorInfoOf(info));
  EXPECT_EQ(info.ImageType, ConveyorInfo::IMAGE_TYPE::PLATE_COUNTERCLOCKWISE);
  EXPECT_EQ(info.In, 2);
  EXPECT_EQ(info.Out, 1);
  // Both plates play as closed belts.
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*editor->CurrentLevel()).empty());
  // At the left edge there is no room: a single belt cell.
  Choose("Panel_Plate_Clockwise");
  Paint(0, 6);
  EXPECT_EQ(Cell(0, 6)->panelIndex, EditorCodes::kConveyorPanel);
  EXPECT_TRUE(Cell(0, 6)->panelInfo.empty());
}

struct Shape {
  int type;
  std::vector<std::pair<int, int>> cells;  // from the placed cell (4, 4)
  std::pair<int, int> anchor;              // the cell that shows the size
};

TEST_F(BlocksAndPicturesTest, EveryShapeCoversItsCellsAndShowsItsSizeOnItsAnchor) {
  const Shape shapes[] = {
      {0, {{4, 4}}, {4, 4}},
      {1, {{4, 4}, {5, 4}}, {5, 4}},
      {2, {{4, 4}, {4, 3}}, {4, 4}},
      {3, {{4, 4}, {5, 4}, {4, 3}, {5, 3}}, {5, 4}},
      {4, {{4, 4}, {5, 4}, {6, 4}, {4, 3}, {5, 3}, {6, 3}}, {5, 4}},
      {5, {{4, 4}, {5, 4}, {4, 3}, {5, 3}, {4, 2}, {5, 2}}, {5, 3}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE("shape " + std::to_string(s.type));
    ChooseVariant("Puzzle", s.type);
    Paint(4, 4);
    for (int y = 1; y < 9; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool covered = std::find(s.cells.begin(), s.cells.end(), std::pair{x, y}) != s.cells.end();
        EXPECT_EQ(Shown(Cell(x, y)->puzzleImg), covered) << x << "," << y;
        const bool anchor = std::pair{x, y} == s.anchor;
        EXPECT_EQ(Cell(x, y)->PuzzleSize(), anchor ? static_cast<int>(s.cells.size()) : 0) << x << "," << y;
      }
    EXPECT_EQ(Cell(4, 4)->panelInfo, "");
    EXPECT_NE(Cell(4, 4)->puzzleInfo.find("\"CellIndex\":40"), std::string::npos);
    auto level = editor->CurrentLevel();
    ASSERT_EQ(level->puzzleInfos.size(), 1u);
    EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*level).empty());
    // Erased from its cells before the next shape.
    Choose("Puzzle");
    for (auto [x, y] : s.cells) Erase(x, y);
  }
}

TEST_F(BlocksAndPicturesTest, AShapeThatWouldReachOffTheBoardIsRefusedWithAMessage) {
  ChooseVariant("Puzzle", 4);  // 3 × 2
  Paint(7, 5);                 // two cells short on the right
  ChooseVariant("Puzzle", 5);  // 2 × 3
  Paint(3, 1);                 // two rows short at the bottom
  ChooseVariant("Puzzle", 1);  // 2 × 1
  Paint(8, 8);                 // the last cell: it would wrap into the next row
  for (const auto& ref : editor->cells) {
    EXPECT_FALSE(Shown(ref->puzzleImg)) << ref->Index;
    EXPECT_TRUE(ref->puzzleInfo.empty()) << ref->Index;
  }
  EXPECT_NE(editor->Message().find("The picture is refused: a 2x1 picture from (8, 8)"), std::string::npos)
      << editor->Message();
  EXPECT_NE(editor->Message().find("reaches off the board"), std::string::npos);
  // One cell less far out fits.
  Paint(7, 8);
  EXPECT_TRUE(Shown(Cell(8, 8)->puzzleImg));
}

}  // namespace
