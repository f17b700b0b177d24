// The second theme played by the greedy level player on the five seeds its budgets were measured on: every
// level ends within its limit (the game-over event once, no link refused, nothing logged as an error), and
// the player wins each level on at least one of the seeds, so no level asks more than a plain player can give.
#include <cstdio>
#include <string>
#include <vector>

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
  const auto& seeds = kMeasuredSeeds;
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

// Plays on which the greedy player once stopped: a view moved off its cell by a push left over from the
// level before (level 72, seed 5 after four other seeds), a coin landing on the first cell of the link
// being drawn (level 77, seed 5), and the goal met by a jar's jam while a kept release waited (level 61
// with a goal of 22 per colour, seed 42). Each play must end with no link refused and none left drawn.
TEST_F(SecondThemePlayTest, PlaysThatOnceStoppedTheGreedyPlayerEnd) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm);
  struct Case {
    int level;
    int goal;  // pieces per colour asked for; 0 keeps the level's own
    std::vector<int> seeds;
  };
  for (const Case& c : {Case{72, 0, {1, 7, 42, 3, 5}}, Case{77, 0, {5}}, Case{61, 22, {42}}}) {
    Data::Level* level = nullptr;
    for (const auto& entry : shipped.All())
      if (entry.set == DataSetLoader::MASTER_NAME && entry.level->GlobalIndex() == c.level) level = entry.level;
    ASSERT_NE(level, nullptr) << c.level;
    if (c.goal > 0)  // the decoded copy is this test's own
      for (int& n : level->numToGet)
        if (n > 0) n = c.goal;
    for (int seed : c.seeds) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
      const LevelPlayer::Result r = player.Play(level, seed);
      ASSERT_TRUE(r.ended) << r.Text();
      EXPECT_EQ(r.refused, 0) << r.Text();
      EXPECT_NE(gm->mouseState, GameManager::INPUT_STATE::DRAG);
      EXPECT_FALSE(gm->HasPendingRelease());
      for (Board* b : gm->Boards()) EXPECT_FALSE(b->IsSelected) << b->ToString();
    }
  }
}

}  // namespace
}  // namespace puzzletest
