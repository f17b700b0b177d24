// Every shipped level of data sets MASTER and A played to its end by the greedy player, in shards: each
// play ends within its limit (won, or lost by its moves or time, or by a board no shuffle can help), no phase
// hangs (the player's frame cap), the game-over event fires once, and what the controller reports agrees
// with itself: a won level scores at least its first star with the grade of its score. And the budgets hold:
// every level is won on at least one of the five seeds its budget was measured on, and no level is won in
// under a third of its moves on every seed (a budget far beyond what the level asks; reported for the
// lesson levels, whose budgets are their lessons').
#include <cstdio>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"

namespace puzzletest {
namespace {

class ShippedLevelsPlayTest : public ControllerTest, public ::testing::WithParamInterface<Shard> {};

// The lesson levels of the first themes keep the budgets their lessons were laid out with: a lesson may ask
// for far fewer moves than it gives, so those are reported, not failed.
bool IsHandTunedLesson(int stage) {
  for (int s : {1, 3, 5, 7, 8, 14, 16, 18, 20, 25, 28, 31, 33, 38, 41})
    if (s == stage) return true;
  return false;
}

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

TEST_P(ShippedLevelsPlayTest, EveryLevelEndsWithinItsLimitAndIsWonButNotTrivially) {
  const Shard& shard = GetParam();
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm);
  int levels = 0, wonFirstTry = 0, plays = 0;
  double usedShare = 0;
  int usedCount = 0;
  std::string lost, reported;
  for (const auto& entry : shipped.All()) {
    if (!shard.Holds(entry)) continue;
    const Data::Level& level = *entry.level;
    ++levels;
    int won = 0;
    bool fair = false;  // some seed is lost or needs a third of the moves or more
    for (size_t s = 0; s < std::size(kMeasuredSeeds); ++s) {
      // Two seeds for every level, more until it is won once and its budget is seen to be no gift.
      if (s >= 2 && won > 0 && fair) break;
      const int seed = kMeasuredSeeds[s];
      SCOPED_TRACE(entry.Name() + " (level " + std::to_string(level.GlobalIndex()) + ") seed " + std::to_string(seed));
      rt::LogCapture capture;
      int atBonus = -1;  // the moves made when bonus time starts: those the win took
      const int bonusId = QKVRelay::OnStartBonus.Add([&atBonus, this] { atBonus = gm->Moves(); });
      const LevelPlayer::Result r = player.Play(entry.level, seed);
      QKVRelay::OnStartBonus.Remove(bonusId);
      ++plays;
      CheckResult(level, *gm, r);
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
      const int used = r.won ? (atBonus >= 0 ? atBonus : level.allowedMoves) : level.allowedMoves;
      if (r.won) {
        ++won;
        usedShare += static_cast<double>(used) / level.allowedMoves;
        ++usedCount;
      }
      fair = fair || !r.won || used * 3 >= level.allowedMoves;
      if (s == 0) {
        if (r.won)
          ++wonFirstTry;
        else
          lost += " " + std::to_string(level.GlobalIndex());
      }
    }
    EXPECT_GT(won, 0) << entry.Name() << " (level " << level.GlobalIndex() << ") is lost on every seed";
    if (!fair && IsHandTunedLesson(level.GlobalIndex())) {
      reported += " " + std::to_string(level.GlobalIndex());
    } else {
      EXPECT_TRUE(fair) << entry.Name() << " (level " << level.GlobalIndex() << ") is won in under a third of its "
                        << level.allowedMoves << " moves on every seed";
    }
  }
  EXPECT_GT(levels, 0);
  std::printf("[ shipped  ] %s: %d levels, %d plays; the greedy player wins %d on the first try, using %.0f %% of the "
              "moves; lost on the first try:%s\n",
              shard.Name().c_str(), levels, plays, wonFirstTry, usedCount ? 100.0 * usedShare / usedCount : 0.0, lost.c_str());
  if (!reported.empty())
    std::printf("[ reported ] %s: lesson levels won in under a third of their moves on every seed:%s\n", shard.Name().c_str(),
                reported.c_str());
  RecordProperty("wonFirstTry", wonFirstTry);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedLevelsPlayTest, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) { return info.param.Name(); });

// The shards leave no shipped level out.
using ShippedLevelsShards = ControllerTest;

TEST_F(ShippedLevelsShards, HoldEveryShippedLevel) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  for (const auto& entry : shipped.All()) EXPECT_TRUE(InAShard(entry)) << entry.Name();
}

}  // namespace
}  // namespace puzzletest
