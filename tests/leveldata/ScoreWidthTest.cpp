// A level's best score is stored as wide as the controller counts it: a score beyond 32 bits makes the
// round trip exactly, records written with 32-bit scores read as before, and a value the record cannot
// hold is ignored with its member named.
#include <gtest/gtest.h>

#include <cstdint>

#include "LevelFixtures.h"
#include "leveldata/Records.h"
#include "runtime/RuntimeFixture.h"

namespace {

class ScoreWidth : public RuntimeTest {};

TEST_F(ScoreWidth, ALargeScoreIsStoredAndReadBackExactly) {
  auto fs = nibtest::UseMemoryFs();
  const std::int64_t big = 4294968313LL;  // past 32 bits
  {
    auto level = nibtest::MakeLevel("themes.0.levels.1");
    level->record().Score = big;
    level->record().Grade = 3;
    level->SaveContext();
  }
  EXPECT_EQ(fs->records["themes.0.levels.1"], R"({"Grade":3,"Score":4294968313,"Cleared":false,"StraightFailCount":0})");
  auto again = nibtest::MakeLevel("themes.0.levels.1");
  EXPECT_EQ(again->record().Score, big);
  EXPECT_EQ(again->record().Grade, 3);
}

TEST_F(ScoreWidth, OlderRecordsReadUnchangedAndOutOfRangeScoresAreIgnored) {
  struct Row {
    const char* text;
    std::int64_t score;
    bool ignored;
  };
  for (Row r : {Row{R"({"Grade":2,"Score":15230,"Cleared":true,"StraightFailCount":0})", 15230, false},
                Row{R"({"Score":2147483647})", 2147483647, false},
                Row{R"({"Score":9223372036854775807})", 9223372036854775807LL, false},
                Row{R"({"Score":9223372036854775808})", 0, true},
                Row{R"({"Score":1.5})", 0, true},
                Row{R"({"Score":"12"})", 0, true}}) {
    auto read = Data::ParseRecord<Data::LevelRecord>(r.text);
    ASSERT_TRUE(read) << r.text;
    EXPECT_EQ(read->record.Score, r.score) << r.text;
    EXPECT_EQ(read->ignored.size(), r.ignored ? 1u : 0u) << r.text;
  }
}

}  // namespace
