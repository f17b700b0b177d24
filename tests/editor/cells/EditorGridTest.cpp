// Painting and erasing the grid with the mouse, as the palette's tools and the codes of the level data say.
#include "editor/EditorFixture.h"

#include "editor/cells/EditorCodes.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace {

using Codes = Data::PanelCode;
using Pieces = Data::PieceCode;
// The cells keep their codes as plain int, so the enum values are converted for the comparisons, P
// for panels and Q for pieces.
constexpr int P(Codes c) { return static_cast<int>(c); }
constexpr int Q(Pieces c) { return static_cast<int>(c); }

class EditorGridTest : public EditorTest {};


// The grid has 9 × 9 cells with y counting upwards, and the board is x 0 to 7 and y 1 to 8. That
// makes 64 normal cells and 17 holes.
TEST_F(EditorGridTest, TheResetBoardIsEightByEightOfNormalCellsWithTheRightColumnAndBottomRowNoCell) {
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      LECell* c = Cell(x, y);
      const bool onBoard = x <= 7 && y > 0;
      EXPECT_EQ(c->panelIndex, onBoard ? P(Codes::BasicPanel) : P(Codes::EmptyPanel)) << x << "," << y;
      EXPECT_EQ(Shown(c->defaultImg), onBoard) << x << "," << y;
      EXPECT_EQ(Shown(c->pieceImg), onBoard) << x << "," << y;
      // True for the holes as well: their piece is hidden because the panel holds none, not
      // because of this flag.
      EXPECT_TRUE(c->startPiece);
      // The index is x + 9y. As a row has an odd number of cells, odd and even indices alternate
      // upwards as well as sideways, (0, 0) being 0 and (0, 1) being 9, which gives a chequered
      // board.
      const rt::Color32 blue = c->Index % 2 == 1 ? rt::Color32(0, 47, 107, 255) : rt::Color32(0, 55, 138, 255);
      EXPECT_EQ(rt::Color32(c->defaultImg->color()), blue);
    }
  EXPECT_EQ(LEHelper::CurrentItem(), nullptr);
}

TEST_F(EditorGridTest, APieceGoesOnlyWhereAPanelHoldsOneAndAPanelThatHoldsNoneTakesThePieceAway) {
  ChooseVariant("Piece_NormalPiece", 3);  // green
  Paint(2, 2);
  EXPECT_EQ(Cell(2, 2)->pieceIndex, Q(Pieces::NormalPiece));
  EXPECT_EQ(Cell(2, 2)->colorIndex, 3);
  EXPECT_EQ(Cell(2, 2)->pieceImg->sprite(), editor->pieces[0]->VariantImage(3)->sprite());
  Paint(8, 8);  // no cell: nothing
  EXPECT_EQ(Cell(8, 8)->colorIndex, 0);
  EXPECT_FALSE(Shown(Cell(8, 8)->pieceImg));
  Choose("Panel_CandyJarPanel");
  Paint(2, 2);
  EXPECT_EQ(Cell(2, 2)->panelIndex, P(Codes::CandyJarPanel));
  // The colour goes back to 0 along with the picture, so the green does not return if the cell
  // later holds a piece again.
  EXPECT_EQ(Cell(2, 2)->colorIndex, 0);
  EXPECT_FALSE(Shown(Cell(2, 2)->pieceImg));
  EXPECT_TRUE(Shown(Cell(2, 2)->frontPanelImg));  // drawn in front, where the kind is
}

TEST_F(EditorGridTest, AFrogIsUniqueAndShiftMakesTheOldCellStartEmpty) {
  Choose("Piece_FrogPiece");
  Paint(1, 1);
  Paint(3, 3);
  EXPECT_EQ(Cell(1, 1)->pieceIndex, Q(Pieces::NormalPiece));
  EXPECT_TRUE(Cell(1, 1)->startPiece);
  EXPECT_EQ(Cell(3, 3)->pieceIndex, Q(Pieces::FrogPiece));
  HoldKey(rt::KeyCode::LeftShift, true);
  // The key is held while the new cell is painted, but it acts on the cell the frog leaves, (3,
  // 3).
  Paint(5, 5);
  HoldKey(rt::KeyCode::LeftShift, false);
  EXPECT_EQ(Cell(3, 3)->pieceIndex, Q(Pieces::NormalPiece));
  EXPECT_FALSE(Cell(3, 3)->startPiece);
  EXPECT_FALSE(Shown(Cell(3, 3)->pieceImg));
}

TEST_F(EditorGridTest, ErasingAPieceWithShiftLeavesTheCellEmptyAtTheStartAndWithoutShiftTheDefaultPiece) {
  ChooseVariant("Piece_NormalPiece", 1);
  Paint(2, 3);
  Paint(4, 3);
  HoldKey(rt::KeyCode::LeftShift, true);
  Erase(2, 3);
  HoldKey(rt::KeyCode::LeftShift, false);
  // The same tool and the same button, now without the key: the cell falls back to the default
  // piece, colour 0, instead of starting empty.
  Erase(4, 3);
  EXPECT_FALSE(Cell(2, 3)->startPiece);
  EXPECT_FALSE(Shown(Cell(2, 3)->pieceImg));
  EXPECT_TRUE(Cell(4, 3)->startPiece);
  EXPECT_TRUE(Shown(Cell(4, 3)->pieceImg));
  EXPECT_EQ(Cell(4, 3)->colorIndex, 0);
  EXPECT_EQ(Cell(4, 3)->pieceImg->sprite(), editor->pieces[0]->VariantImage(0)->sprite());
}

TEST_F(EditorGridTest, ThePanelEraserKeepsNormalCellsAndHolesAndTurnsACreatorIntoAHole) {
  ChooseVariant("Panel_Creator", 1);  // the bomb creator
  Paint(3, 8);
  EXPECT_EQ(Cell(3, 8)->panelIndex, P(Codes::CreatorBombPanel));
  EXPECT_FALSE(Shown(Cell(3, 8)->defaultImg));
  EXPECT_TRUE(Shown(Cell(3, 8)->backPanelImg));
  EXPECT_FALSE(Shown(Cell(3, 8)->frontPanelImg));
  ChooseVariant("Panel_SnowPanel", 2);
  Paint(4, 4);
  // Variants count from 0 and strengths from 1, so variant 2 gives strength 3.
  EXPECT_EQ(Cell(4, 4)->pStrength, 3);
  // The current tool decides what the right button removes, here the panel. The four cells are in
  // turn a creator, snow, a normal cell and a hole.
  for (auto [x, y] : {std::pair{3, 8}, std::pair{4, 4}, std::pair{5, 5}, std::pair{8, 0}}) Erase(x, y);
  EXPECT_EQ(Cell(3, 8)->panelIndex, P(Codes::EmptyPanel));
  EXPECT_EQ(Cell(4, 4)->panelIndex, P(Codes::BasicPanel));
  EXPECT_TRUE(Shown(Cell(4, 4)->defaultImg));
  EXPECT_EQ(Cell(5, 5)->panelIndex, P(Codes::BasicPanel));
  EXPECT_EQ(Cell(8, 0)->panelIndex, P(Codes::EmptyPanel));
}

TEST_F(EditorGridTest, ALoadedCreatorShowsItsOwnVariantAndAHoleTakesTheShadeAway) {
  ChooseVariant("Panel_Creator", 7);  // chameleon creator
  Paint(1, 8);
  Cell(1, 8)->UpdateForLoadedLevelData();
  // The cell holds the code of its own kind of creator, while the pictures of the kinds are
  // variants of the one CreatorPanel entry, so the update has to find variant 7 from the code.
  EXPECT_EQ(Cell(1, 8)->backPanelImg->sprite(), editor->panels[P(Codes::CreatorPanel)]->VariantImage(7)->sprite());
  ChooseVariant("Shade", 1);
  Paint(2, 2);
  EXPECT_EQ(Cell(2, 2)->shaded, 1);
  EXPECT_TRUE(Shown(Cell(2, 2)->shadeImg));
  Choose("Panel_EmptyPanel");
  Paint(2, 2);
  // No shade is -1, since 0 and above are variants.
  EXPECT_EQ(Cell(2, 2)->shaded, -1);
  EXPECT_FALSE(Shown(Cell(2, 2)->shadeImg));
}

TEST_F(EditorGridTest, APackageKeepsItsCountForAnotherPackageOrABlockerAndLosesItForAnOrdinaryPiece) {
  Choose("Piece_PackagePiece");
  // Three equal packages, each turned up from 0 to 2, so that one can be painted over with each
  // kind of piece.
  for (int x : {1, 2, 3}) {
    Paint(x, 5);
    WheelOver(x, 5, 1.f);
    WheelOver(x, 5, 1.f);
  }
  EXPECT_EQ(Cell(1, 5)->PackageCount(), 2);
  EXPECT_EQ(Cell(1, 5)->pieceStrength, 2);
  Paint(1, 5);  // another package
  ChooseVariant("Piece_MagicBubblePiece", 1);
  Paint(2, 5);
  Choose("Piece_NormalPiece");
  Paint(3, 5);
  EXPECT_EQ(Cell(1, 5)->PackageCount(), 2);
  EXPECT_EQ(Cell(2, 5)->PackageCount(), 2);
  // It equals the count by chance: the strength now comes from the bubble's variant 1, while the
  // count is kept beside it.
  EXPECT_EQ(Cell(2, 5)->pieceStrength, 2);  // the blocker's strength
  EXPECT_EQ(Cell(3, 5)->PackageCount(), 0);
  EXPECT_EQ(Cell(3, 5)->pieceStrength, 0);
  EXPECT_FALSE(Shown(Cell(3, 5)->packageCountLabel));
}

TEST_F(EditorGridTest, TheWheelChangesTheFirstCounterThatAppliesAndNeverGoesBelowItsFloor) {
  Choose("Piece_PackagePiece");
  Paint(1, 1);
  // The floor of a package is 1 although it starts at 0, so a notch down lifts it to 1 and the
  // next one leaves it there.
  WheelOver(1, 1, -1.f);  // a new package has 0: down gives 1
  EXPECT_EQ(Cell(1, 1)->PackageCount(), 1);
  WheelOver(1, 1, -1.f);
  EXPECT_EQ(Cell(1, 1)->PackageCount(), 1);
  Choose("Piece_TimeBombPiece");
  Paint(2, 1);
  WheelOver(2, 1, 1.f);
  WheelOver(2, 1, -1.f);
  // The bomb goes 0, 1, 0 and stays at 0, its floor. Without that floor the two notches up that
  // follow would end at 1, not 2.
  WheelOver(2, 1, -1.f);
  EXPECT_EQ(Cell(2, 1)->FallbackTime(), 0);
  WheelOver(2, 1, 1.f);
  WheelOver(2, 1, 1.f);
  EXPECT_EQ(Cell(2, 1)->FallbackTime(), 2);
  EXPECT_EQ(Cell(2, 1)->fallbackTimeLabel->text(), "2");
  Choose("Portal_In");
  Paint(3, 1);
  Paint(1, 1);  // a package that is also a portal
  WheelOver(3, 1, -1.f);
  EXPECT_EQ(Cell(3, 1)->PortalIndex(), 0);
  WheelOver(3, 1, 1.f);
  // This cell has two counters, and the package's comes first: it goes from 1 to 2 and the
  // portal's stays at 0.
  WheelOver(1, 1, 1.f);
  EXPECT_EQ(Cell(3, 1)->PortalIndex(), 1);
  EXPECT_EQ(Cell(1, 1)->PortalIndex(), 0);
  EXPECT_EQ(Cell(1, 1)->PackageCount(), 2);
}

TEST_F(EditorGridTest, APanelKeepsATimeBombsCountdownAndRemovingAPortalClearsIt) {
  Choose("Piece_TimeBombPiece");
  Paint(4, 2);
  Paint(5, 2);
  for (int n = 0; n < 3; ++n) {
    WheelOver(4, 2, 1.f);
    WheelOver(5, 2, 1.f);
  }
  // A panel painted over the bomb leaves the countdown of 3 as it was.
  Choose("Panel_FrostPanel");
  Paint(4, 2);
  EXPECT_EQ(Cell(4, 2)->FallbackTime(), 3);
  Choose("Portal_Out");
  Paint(5, 2);
  EXPECT_EQ(Cell(5, 2)->portalType, 2);
  // The portal tool is still chosen, so this removes the portal. The countdown of 3 set earlier on
  // the cell goes with it.
  Erase(5, 2);
  EXPECT_EQ(Cell(5, 2)->portalType, 0);
  EXPECT_EQ(Cell(5, 2)->FallbackTime(), 0);
}

TEST_F(EditorGridTest, ALongPressOnAPaletteEntryOpensItsVariants) {
  // Looks the list up by name at each call, because it does not exist before the first opening and
  // a pointer taken early would stay null.
  auto open = [&] {
    rt::GameObject* v = Entry("Piece_NormalPiece_variants");  // made the first time it opens
    return v && v->activeSelf();
  };
  Press(0, UiPoint(Entry("Piece_NormalPiece")));
  RunSeconds(0.3);
  EXPECT_FALSE(open());
  // The button has now been down for about 0.7 seconds. The list opens somewhere after 0.3
  // seconds, and while the button is still held.
  RunSeconds(0.4);
  ASSERT_TRUE(open());
  rt::GameObject* variants = Entry("Piece_NormalPiece_variants");
  Release(0, UiPoint(Entry("Piece_NormalPiece")));
  // Choosing the variant closes the list, makes the entry the current tool and puts the variant's
  // picture on its icon.
  ClickWith(0, UiPoint(Entry("Piece_NormalPiece_v5")));  // orange
  EXPECT_FALSE(variants->activeSelf());
  EXPECT_EQ(LEHelper::CurrentItem(), editor->pieces[0].get());
  EXPECT_EQ(editor->pieces[0]->color, LEItem::COLOR::ORANGE);
  EXPECT_EQ(editor->pieces[0]->Icon()->sprite(), editor->pieces[0]->VariantImage(5)->sprite());
}

TEST_F(EditorGridTest, TheRightButtonPaintsNothingWhileNoToolIsChosen) {
  Erase(2, 2);
  Paint(2, 2);
  EXPECT_EQ(Cell(2, 2)->panelIndex, P(Codes::BasicPanel));
  // Neither button may count as an edit, so the level must not be marked as changed.
  EXPECT_FALSE(editor->IsModified());
}

}  // namespace
