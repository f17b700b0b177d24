// Level data is outside input: codes, colours, strengths and information texts that do not fit give a
// logged error and a neutral cell that plays, never a crash or a read out of range.
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "support/Mutations.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

class BadInputTest : public PuzzleTest {
 protected:
  // One cell laid from level codes the way the level set-up reads them: panel durability = strength - 1,
  // colour index = colour code - 1.
  Board* Lay(Point pt, int panelCode, int strength, const std::string& info, int pieceCode, int colorCode) {
    Board* b = gm->Item(pt);
    PanelDefinition* pnd = gm->PanelTypeAt(panelCode);
    b->ResetPanel(pnd, strength - 1, pnd->ConvertToPanelInfo(info));
    b->ResetPiece(gm->PieceTypeAt(pieceCode), colorCode - 1, -1);
    return b;
  }
  // The cell plays: a hit clears its piece and it settles.
  void ExpectPlays(Board* b) {
    ASSERT_TRUE(b->IsFilled());
    b->Hit();
    Run(0.3);
    EXPECT_EQ(b->State(), Board::STATE::STABLE);
  }
};

TEST_F(BadInputTest, UnknownKindCodesLayTheBasicKinds) {
  rt::LogCapture capture;
  const int basicPanel = static_cast<int>(Data::PanelCode::BasicPanel);
  Board* a = Lay({1, 1}, basicPanel, 1, "", 99, 1);
  Board* b = Lay({2, 1}, basicPanel, 1, "", -4, 2);
  Board* c = Lay({3, 1}, 31, 1, "", 0, 3);
  Board* d = Lay({4, 1}, -1, 1, "", 0, 4);
  for (Board* cell : {a, b}) EXPECT_EQ(cell->PD(), Normal());
  for (Board* cell : {c, d}) EXPECT_EQ(cell->PND(), Basic());
  EXPECT_EQ(capture.Count(LogType::Error, "piece code 99 is not a registered piece kind"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "piece code -4"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "panel code 31 is not a registered panel kind"), 1);
  Lay({5, 1}, basicPanel, 1, "", 99, 1);  // the same fault again is not reported again
  EXPECT_EQ(capture.Count(LogType::Error, "piece code 99"), 1);
  for (Board* cell : {a, b, c, d}) {
    EXPECT_TRUE(cell->IsMatchable());
    ExpectPlays(cell);
  }
}

TEST_F(BadInputTest, AColourOutsideTheSkinsShowsTheFirstSkinAndPlaysAsThatColour) {
  rt::LogCapture capture;
  const int basicPanel = static_cast<int>(Data::PanelCode::BasicPanel);
  for (int code : {8, 1000, -2}) {
    Board* b = Lay({code < 0 ? 0 : code % 9, 4}, basicPanel, 1, "", 0, code);
    EXPECT_EQ(b->ColorIndex(), 0) << code;
    EXPECT_EQ(b->Piece()->GO()->name(), "Block_Red");
    ExpectPlays(b);
  }
  EXPECT_GE(capture.Count(LogType::Error, "is outside the skins of NormalPiece"), 1);
  // The same through the kind setter of a record.
  Board* b = Lay({6, 6}, basicPanel, 1, "", 0, 1);
  b->Piece()->SetPD(nullptr);
  b->Piece()->ColorIndex = 11;
  b->Piece()->SetPD(Normal());
  EXPECT_EQ(b->ColorIndex(), 0);
  EXPECT_EQ(capture.Count(LogType::Exception, "PieceDefinition.PD_:_Color_index_is_wrong."), 1);
  ExpectPlays(b);
}

TEST_F(BadInputTest, StrengthsBelowZeroOrAboveTheSkinsAreClampedIntoThem) {
  const int blocker = static_cast<int>(Data::PanelCode::BlockerPanel);
  Board* high = Lay({2, 2}, blocker, 40, "", 0, 1);
  EXPECT_EQ(high->Panel()->Durability(), 2);
  EXPECT_EQ(high->Panel()->Item(BoardPanel::TYPE::FRONT)->name(), "BlockerPanel3");
  Board* low = Lay({3, 2}, blocker, -7, "", 0, 1);
  EXPECT_EQ(low->Panel()->Durability(), 0);
  // A shielded cell plays by wearing its panel down.
  for (int i = 0; i < 3; ++i) high->Hit();
  Run(0.1);
  EXPECT_EQ(high->PND(), Basic());
  EXPECT_TRUE(high->IsMatchable());
  // A skin index the record never reaches stays safe even if a kind's skins are emptied under it.
  gm->GetPanelType<BlockerPanel>()->skin.clear();
  rt::LogCapture capture;
  low->Panel()->ChangePanel();
  EXPECT_EQ(capture.Count(LogType::Exception, "[ASSERT]_BoardPanel.ChangePanel_:_PanelDefinition's_skin_is_empty."), 1);
  EXPECT_EQ(low->Panel()->Item(BoardPanel::TYPE::FRONT), nullptr);
}

TEST_F(BadInputTest, AnInformationTextThatIsNotJsonIsReportedAndTheCellPlaysWithout) {
  rt::LogCapture capture;
  const int conveyor = static_cast<int>(Data::PanelCode::ConveyorPanel);
  const int cave = static_cast<int>(Data::PanelCode::CavePanel);
  Board* belt = Lay({1, 7}, conveyor, 1, R"({"Type":"BEGIN","In":"LEFT")", 0, 2);
  EXPECT_FALSE(belt->Panel()->info.has_value());
  EXPECT_EQ(capture.Count(LogType::Error, "ConveyorPanel.ConvertToPanelInfo : the panel information is not usable (not JSON"), 1);
  Lay({2, 7}, cave, 1, "[1,2,3]", 0, 1);
  EXPECT_EQ(capture.Count(LogType::Error, "CavePanel.ConvertToPanelInfo : the panel information is not usable (not a JSON object)"), 1);
  EXPECT_TRUE(belt->IsMatchable());
  ExpectPlays(belt);
  // Kinds that carry no information ignore whatever the level wrote.
  Board* plain = Lay({3, 7}, static_cast<int>(Data::PanelCode::BasicPanel), 1, "}{ garbage", 0, 1);
  EXPECT_FALSE(plain->Panel()->info.has_value());
  EXPECT_EQ(capture.Count(LogType::Error, "garbage"), 0);
}

// Damaged information texts never crash: each reads as one JSON object or as nothing.
TEST_F(BadInputTest, SeededMutationsOfAnInformationTextReadSafely) {
  rt::Log::SetStderr(false);
  const std::string base = R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})";
  nibtest::Mutator mutator(2024);
  int objects = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = mutator.Mutate(base);
    auto read = PanelDefinition::ReadInfoObject(text, "ConveyorPanel");
    if (read) {
      EXPECT_TRUE(read->is_object());
      ++objects;
    }
  }
  EXPECT_GT(objects, 0);
  rt::Log::SetStderr(true);
}

}  // namespace
}  // namespace puzzletest
