// Every shipped level of data sets MASTER and A set up on the controller on a few seeds and its turn
// loop run for a few hundred frames, in shards: the board settles with no ready-made match of random
// colours, every cell that takes a piece holds one, nothing is logged as an error, and the level waits for
// the player's first move, in normal and in easy mode.
#include "ControllerFixture.h"

namespace puzzletest {
namespace {

class ShippedLevelsTest : public ControllerTest, public ::testing::WithParamInterface<Shard> {};

TEST_P(ShippedLevelsTest, EverySetUpLevelSettlesWithoutAnError) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  int levels = 0, easyLevels = 0;
  // Normal and easy mode (the easy weights apply from the level's count of straight failures on): easy
  // plays fewer colours, which the level's fixed colours leave less room to set up without a match.
  for (bool easy : {false, true}) {
    for (int seed : {1, 2, 3, kSeed, 42}) {
      for (const auto& entry : shipped.All()) {
        if (!GetParam().Holds(entry)) continue;
        Data::Level* level = entry.level;
        if (easy && !level->enableEasy) continue;
        ++(easy ? easyLevels : levels);
        SCOPED_TRACE(entry.Name() + (easy ? " easy" : "") + " seed " + std::to_string(seed));
        const int fails = level->record().StraightFailCount;
        level->record().StraightFailCount = easy ? std::max(fails, level->activateEasy) : 0;
        rt::LogCapture capture;
        SetUpLevel(gm, level, seed);
        level->record().StraightFailCount = fails;
        EXPECT_EQ(gm->State(), QKV_GAMESTATE::PENDING);
        EXPECT_TRUE(NoReadyMatch(level));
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
  }
  EXPECT_GT(levels, 0);
  RecordProperty("easyLevels", easyLevels);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShippedLevelsTest, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) { return info.param.Name(); });

}  // namespace
}  // namespace puzzletest
