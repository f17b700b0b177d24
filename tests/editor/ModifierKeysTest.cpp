// The keys that change what a stroke does on the editor's grid: Left Alt keeps a belt stroke open over a
// release of the button (and keeps the wheel off the belt's ends), so a belt can be drawn in several
// presses; a Shift key on either side makes an erased cell start without a piece.
#include "editor/EditorFixture.h"

#include <ostream>
#include <string>

#include "editor/cells/EditorCodes.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelInfo.h"
#include "runtime/ui/Image.h"

namespace {

using Info = ConveyorInfo;
constexpr int L = 0, D = 1, R = 2, U = 3;

class ModifierKeysTest : public EditorTest {
 protected:
  void ExpectBelt(int x, int y, Info::TYPE type, int in, int out) {
    Info b;
    ASSERT_TRUE(Cell(x, y)->ConveyorInfoOf(b)) << "(" << x << ", " << y << ") holds no belt: " << Cell(x, y)->panelInfo;
    EXPECT_EQ(b.Type, type) << "(" << x << ", " << y << ")";
    EXPECT_EQ(b.In, in) << "(" << x << ", " << y << ")";
    EXPECT_EQ(b.Out, out) << "(" << x << ", " << y << ")";
  }
  // A point below the grid, over no cell (the message line under the board).
  rt::Vector2 OffTheGrid() const {
    const rt::Vector2 bottom = CellPoint(4, 0), above = CellPoint(4, 1);
    return {bottom.x, bottom.y + (bottom.y - above.y) * 1.2f};
  }
};

struct ReleaseCase {
  const char* name;
  rt::KeyCode key;  // held while the button comes up; None for no key
  bool offTheGrid;  // the button comes up over no cell
  bool keptOpen;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class AltReleaseTest : public ModifierKeysTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(AltReleaseTest, OnlyLeftAltKeepsTheStrokeOpenWhenTheButtonComesUp) {
  const ReleaseCase& c = GetParam();
  Choose("Panel_ConveyorPanel");
  Press(0, CellPoint(2, 4));
  MoveTo(CellPoint(3, 4));
  if (c.offTheGrid) MoveTo(OffTheGrid());
  if (c.key != rt::KeyCode::None) HoldKey(c.key, true);
  Release(0, c.offTheGrid ? OffTheGrid() : CellPoint(3, 4));
  Frame();
  if (c.key != rt::KeyCode::None) HoldKey(c.key, false);
  EXPECT_EQ(LEHelper::conveyorList().size(), c.keptOpen ? 2u : 0u);
  if (!c.keptOpen) {
    ExpectBelt(2, 4, Info::TYPE::BEGIN, L, R);
    ExpectBelt(3, 4, Info::TYPE::END, L, R);
    return;
  }
  // Still a stroke: the cells are painted as belt cells, not yet given their settings.
  for (int x : {2, 3}) {
    EXPECT_EQ(Cell(x, 4)->panelIndex, EditorCodes::kConveyorPanel);
    EXPECT_TRUE(Cell(x, 4)->panelInfo.empty()) << x;
  }
  EXPECT_EQ(editor->Message().find("refused"), std::string::npos) << editor->Message();

  // The next press goes on from the stroke's last cell; the release without Alt makes one belt of it all.
  Press(0, CellPoint(4, 4));
  MoveTo(CellPoint(4, 3));
  Release(0, CellPoint(4, 3));
  EXPECT_TRUE(LEHelper::conveyorList().empty());
  ExpectBelt(2, 4, Info::TYPE::BEGIN, L, R);
  ExpectBelt(3, 4, Info::TYPE::MIDDLE, L, R);
  ExpectBelt(4, 4, Info::TYPE::MIDDLE, L, D);
  ExpectBelt(4, 3, Info::TYPE::END, U, D);
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*editor->CurrentLevel()).empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, AltReleaseTest,
                         ::testing::Values(ReleaseCase{"NoKeyOffTheGrid", rt::KeyCode::None, true, false},
                                           ReleaseCase{"LeftAltOverTheLastCell", rt::KeyCode::LeftAlt, false, true},
                                           ReleaseCase{"LeftAltOffTheGrid", rt::KeyCode::LeftAlt, true, true},
                                           ReleaseCase{"RightAlt", rt::KeyCode::RightAlt, false, false}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& i) { return std::string(i.param.name); });

TEST_F(ModifierKeysTest, WhileLeftAltIsHeldTheWheelLeavesABeltsOpenEndsAlone) {
  Choose("Panel_ConveyorPanel");
  Stroke({{1, 6}, {2, 6}, {3, 6}});
  HoldKey(rt::KeyCode::LeftAlt, true);
  WheelOver(3, 6, 1.f);
  WheelOver(1, 6, -1.f);
  HoldKey(rt::KeyCode::LeftAlt, false);
  ExpectBelt(1, 6, Info::TYPE::BEGIN, L, R);
  ExpectBelt(3, 6, Info::TYPE::END, L, R);
  WheelOver(3, 6, 1.f);  // without Alt the end turns a quarter
  ExpectBelt(3, 6, Info::TYPE::END, L, U);
}

TEST_F(ModifierKeysTest, TheRightShiftKeyAlsoMakesAnErasedCellStartWithoutAPiece) {
  ChooseVariant("Piece_NormalPiece", 2);
  Paint(5, 2);
  HoldKey(rt::KeyCode::RightShift, true);
  Erase(5, 2);
  HoldKey(rt::KeyCode::RightShift, false);
  EXPECT_FALSE(Cell(5, 2)->startPiece);
  EXPECT_FALSE(Shown(Cell(5, 2)->pieceImg));
}

}  // namespace
