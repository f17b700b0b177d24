// The level compiler reads the belt and picture texts with the level data's own readers; a text it lets
// through must be one the kinds read at set-up, and one it refuses must be one they refuse. Seeded
// mutations of sound texts are read by both sides.
#include <gtest/gtest.h>

#include <string>

#include "engine/Puzzle.h"
#include "leveldata/LevelInfo.h"
#include "pieces/ConveyorPanel.h"
#include "runtime/RuntimeFixture.h"
#include "support/Mutate.h"

namespace {

constexpr int kMutationsPerText = 1500;

class InfoGrammarTest : public RuntimeTest {};

TEST_F(InfoGrammarTest, BeltTextsReadAlikeInTheCompilerAndTheBeltKind) {
  const std::string texts[] = {R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})",
                               R"({"Type":1,"In":3,"Out":0,"ImageType":"PLATE_COUNTERCLOCKWISE"})"};
  int accepted = 0;
  for (size_t t = 0; t < std::size(texts); ++t) {
    nib::test::Mutator mutator(31u + static_cast<std::uint32_t>(t));
    for (int i = 0; i < kMutationsPerText; ++i) {
      const std::string text = i == 0 ? texts[t] : mutator.Mutate(texts[t]);
      auto ours = Data::LevelInfo::ReadBelt(text);
      auto kinds = ConveyorPanel::ReadInfo(text);
      ASSERT_EQ(static_cast<bool>(ours), static_cast<bool>(kinds))
          << "text " << t << " case " << i << ": " << text << " / " << (ours ? kinds.error() : ours.error());
      if (!ours) continue;
      ++accepted;
      EXPECT_EQ(static_cast<int>(ours->type), static_cast<int>(kinds->Type));
      EXPECT_EQ(static_cast<int>(ours->in), static_cast<int>(kinds->In));
      EXPECT_EQ(static_cast<int>(ours->out), static_cast<int>(kinds->Out));
      EXPECT_EQ(static_cast<int>(ours->image), static_cast<int>(kinds->ImageType));
    }
  }
  EXPECT_GT(accepted, 2);
}

TEST_F(InfoGrammarTest, PictureTextsReadAlikeInTheCompilerAndTheBoard) {
  const std::string texts[] = {R"({"ImageType":"PUZZLE3x2","CellIndex":78})", R"({"ImageType":4,"CellIndex":0})"};
  int accepted = 0;
  for (size_t t = 0; t < std::size(texts); ++t) {
    nib::test::Mutator mutator(47u + static_cast<std::uint32_t>(t));
    for (int i = 0; i < kMutationsPerText; ++i) {
      const std::string text = i == 0 ? texts[t] : mutator.Mutate(texts[t]);
      auto ours = Data::LevelInfo::ReadPicture(text);
      rt::LogCapture log;  // an empty text is asserted on by the board's reader
      auto board = PuzzleControl::ConvertToPuzzleInfo(text);
      ASSERT_EQ(static_cast<bool>(ours), static_cast<bool>(board))
          << "text " << t << " case " << i << ": " << text << " / " << (ours ? board.error() : ours.error());
      if (!ours) continue;
      ++accepted;
      EXPECT_EQ(static_cast<int>(ours->type), static_cast<int>(board->ImageType));
      EXPECT_EQ(ours->cellIndex, board->CellIndex);
    }
  }
  EXPECT_GT(accepted, 2);
}

}  // namespace
