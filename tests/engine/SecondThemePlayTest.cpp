// The second theme played by the greedy level player on a few seeds: every level ends within its limit
// (the game-over event once, no link refused, nothing logged as an error), and the player wins each level
// on at least one of the seeds, so no level asks more than a plain player can give.
#include <cstdio>
#include <string>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"

namespace puzzletest {
namespace {

using SecondThemePlayTest = ControllerTest;

TEST_F(SecondThemePlayTest, EveryLevelEndsWithinItsLimitAndIsWonOnOneOfAFewSeeds) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm);
  const int seeds[] = {1, 7, 42};
  int played = 0, wonFirstSeed = 0;
  std::string lostFirstSeed;
  for (const auto& entry : shipped.All()) {
    const Data::Level& level = *entry.level;
    if (entry.set != DataSetLoader::MASTER_NAME || level.theme->Index() != 1) continue;
    ++played;
    bool wonOnce = false;
    for (int seed : seeds) {
      SCOPED_TRACE("level " + std::to_string(level.GlobalIndex()) + " (" + level.key + ") seed " + std::to_string(seed));
      rt::LogCapture capture;
      const LevelPlayer::Result r = player.Play(entry.level, seed);
      ASSERT_TRUE(r.ended) << r.Text();
      EXPECT_EQ(r.gameOvers, 1) << r.Text();
      EXPECT_EQ(r.refused, 0) << r.Text();
      EXPECT_LE(r.moves, level.allowedMoves + gm->ExtraMoves) << r.Text();
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
      wonOnce = wonOnce || r.won;
      if (seed == seeds[0]) {
        if (r.won)
          ++wonFirstSeed;
        else
          lostFirstSeed += " " + std::to_string(level.GlobalIndex());
      }
    }
    EXPECT_TRUE(wonOnce) << "level " << level.GlobalIndex() << " is lost on every seed";
  }
  EXPECT_EQ(played, 40);
  std::printf("[ theme 2  ] the greedy player wins %d of %d levels on seed %d; lost:%s\n", wonFirstSeed, played, seeds[0],
              lostFirstSeed.c_str());
  RecordProperty("wonFirstSeed", wonFirstSeed);
  RecordProperty("played", played);
}

}  // namespace
}  // namespace puzzletest
