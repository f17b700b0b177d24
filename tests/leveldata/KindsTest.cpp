// The code table the engine's kind registry follows.
#include <gtest/gtest.h>

#include <set>

#include "leveldata/Kinds.h"

namespace {

// Checks that a kind's code is its position in the name table and that looking up the name leads
// back to it. One set collects both panels and pieces, so a name used twice, even across the two
// tables, fails. Reordering a table changes codes, and the second test pins those that other code
// depends on.
TEST(KindCodes, EveryClassNameHasOneCode) {
  std::set<std::string_view> seen;
  for (int i = 0; i < Data::kPanelKindCount; ++i) {
    EXPECT_TRUE(seen.insert(Data::kPanelClassNames[i]).second) << Data::kPanelClassNames[i];
    EXPECT_EQ(Data::PanelCodeOf(Data::kPanelClassNames[i]), i);
  }
  for (int i = 0; i < Data::kPieceKindCount; ++i) {
    EXPECT_TRUE(seen.insert(Data::kPieceClassNames[i]).second) << Data::kPieceClassNames[i];
    EXPECT_EQ(Data::PieceCodeOf(Data::kPieceClassNames[i]), i);
  }
  EXPECT_EQ(Data::PanelCodeOf("CakePanel"), -1) << "the abstract cake kind has no code";
  EXPECT_EQ(Data::PieceCodeOf("TreasurePiece"), -1);
}

TEST(KindCodes, CodesTheLevelCountsRelyOn) {
  struct { std::string_view name; int code; } panels[] = {
      {"SnowPanel", 4}, {"SnowmanPanel", 7}, {"CagePanel", 8}, {"CandyJarPanel", 26}};
  for (auto [name, code] : panels) EXPECT_EQ(Data::PanelCodeOf(name), code) << name;
  struct { std::string_view name; int code; } pieces[] = {
      {"TimeBombPiece", 7}, {"MagicBubblePiece", 18}, {"PackagePiece", 19}};
  for (auto [name, code] : pieces) EXPECT_EQ(Data::PieceCodeOf(name), code) << name;
  EXPECT_EQ(Data::ArrayIndex(0, 8), 0) << "top row first";
  EXPECT_EQ(Data::ArrayIndex(8, 0), 80);
  // Rows count from the bottom, cells from the top: (8 - 7) * 9 + 3 = 12.
  EXPECT_EQ(Data::ArrayIndex(3, 7), 12);
}

}  // namespace
