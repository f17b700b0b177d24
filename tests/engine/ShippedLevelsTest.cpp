// Every shipped level of data sets MASTER and A set up on the controller on a few seeds and its turn
// loop run for a few hundred frames, in shards: the board settles with no ready-made match of random
// colours, every cell that takes a piece holds one, nothing is logged as an error, and the level waits for
// the player's first move.
#include "ControllerFixture.h"

namespace puzzletest {
namespace {

class ShippedLevelsTest : public ControllerTest, public ::testing::WithParamInterface<Shard> {};

TEST_P(ShippedLevelsTest, EverySetUpLevelSettlesWithoutAnError) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  int levels = 0;
  for (int seed : {1, kSeed, 42}) {
    for (const auto& entry : shipped.All()) {
      if (!GetParam().Holds(entry)) continue;
      ++levels;
      SCOPED_TRACE(entry.Name() + " seed " + std::to_string(seed));
      rt::LogCapture capture;
      SetUpLevel(gm, entry.level, seed);
      EXPECT_EQ(gm->State(), QKV_GAMESTATE::PENDING);
      EXPECT_TRUE(NoReadyMatch(entry.level));
      gm->StartGame();
      Frames(300);
      EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
      EXPECT_EQ(Phase(), PUMP_STATE::IDLE) << Name(Phase());
      EXPECT_TRUE(gm->CanMove());
      for (Board* b : gm->Boards())
        EXPECT_TRUE(b->IsFilled() || !b->Panel() || !b->Panel()->IsFillable()) << b->ToString();
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
    }
  }
  EXPECT_GT(levels, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedLevelsTest, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) { return info.param.Name(); });

}  // namespace
}  // namespace puzzletest
