// Every shipped level of data sets MASTER and A played to its end by the greedy player on a few seeds:
// each ends within its limit (won, or lost by its moves or time, or by a board no shuffle can help),
// no phase hangs (the player's frame cap), the game-over event fires once, and what the controller
// reports agrees with itself: a won level scores at least its first star with the grade of its score.
#include <cstdio>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"

namespace puzzletest {
namespace {

class ShippedLevelsPlayTest : public ControllerTest, public ::testing::WithParamInterface<const char*> {};

void CheckResult(const Data::Level& level, const GameManager& gm, const LevelPlayer::Result& r) {
  ASSERT_TRUE(r.ended) << r.Text();
  EXPECT_EQ(r.gameOvers, 1) << r.Text();
  EXPECT_EQ(r.refused, 0) << "the hint drew a link the controller did not take: " << r.Text();
  EXPECT_EQ(r.score, gm.Score());
  EXPECT_LE(r.moves, level.allowedMoves + gm.ExtraMoves);
  if (r.won) {
    EXPECT_EQ(r.reason, GAMEOVER_REASON::NONE);
    EXPECT_GE(r.score, gm.StarScores()[0]) << r.Text();
    EXPECT_EQ(r.grade, gm.GetStarGrade()) << r.Text();
    EXPECT_GE(r.grade, 1);
    EXPECT_TRUE(gm.IsClearedLevel(level));
  } else {
    EXPECT_EQ(r.grade, 0);
    const bool byLimit = r.reason == (level.isTimerGame ? GAMEOVER_REASON::TIMER : GAMEOVER_REASON::MOVE);
    EXPECT_TRUE(byLimit || r.reason == GAMEOVER_REASON::TIMEBOMB || r.reason == GAMEOVER_REASON::NO_MORE_TO_MATCH) << r.Text();
    if (byLimit) {
      EXPECT_TRUE(gm.IsOverTimeOrMove());
    }
  }
}

TEST_P(ShippedLevelsPlayTest, EveryLevelOfTheSetIsPlayedToItsEnd) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm);
  int levels = 0, wonFirstTry = 0;
  std::string lost;
  for (const auto& entry : shipped.All()) {
    if (entry.set != GetParam()) continue;
    ++levels;
    for (int seed : {1, 42}) {
      SCOPED_TRACE(entry.Name() + " seed " + std::to_string(seed));
      rt::LogCapture capture;
      const LevelPlayer::Result r = player.Play(entry.level, seed);
      CheckResult(*entry.level, *gm, r);
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
      if (seed == 1) {
        if (r.won)
          ++wonFirstTry;
        else
          lost += " " + std::to_string(entry.level->GlobalIndex());
      }
    }
  }
  EXPECT_GT(levels, 0);
  std::printf("[ shipped  ] %s: the greedy player wins %d of %d levels on the first try; lost:%s\n", GetParam(), wonFirstTry,
              levels, lost.c_str());
  RecordProperty("wonFirstTry", wonFirstTry);
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedLevelsPlayTest, ::testing::Values("MASTER", "A"));

}  // namespace
}  // namespace puzzletest
