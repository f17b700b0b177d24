// Every shipped level of data sets MASTER and A set up on the controller on a few seeds and its turn
// loop run for a few hundred frames: the board settles with no ready-made match of random colours,
// every cell that takes a piece holds one, nothing is logged as an error, and the level waits for the
// player's first move.
#include "ControllerFixture.h"

namespace puzzletest {
namespace {

using ShippedLevelsTest = ControllerTest;

TEST_F(ShippedLevelsTest, EverySetUpLevelSettlesWithoutAnError) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  EXPECT_GT(shipped.All().size(), 40u);
  for (int seed : {1, kSeed, 42}) {
    for (const auto& entry : shipped.All()) {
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
}

}  // namespace
}  // namespace puzzletest
