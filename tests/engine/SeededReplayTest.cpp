// Every random choice of play goes through the seeded generator: a yeti level played twice on one seed
// (the cave's hits throw the coin bag's coins onto cells it picks) gives the same board after every move.
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"

namespace puzzletest {
namespace {

using SeededReplayTest = ControllerTest;

// The board as the player sees it: every cell's piece kind and colour, its panel kind and layers.
std::string BoardText(GameManager* gm) {
  std::string out;
  for (Board* b : gm->Boards()) {
    out += b->IsFilled() ? std::string(b->PD()->ClassName()) + ":" + std::to_string(b->ColorIndex()) : std::string("-");
    out += b->PND() ? "/" + std::string(b->PND()->ClassName()) + std::to_string(b->Panel() ? b->Panel()->Durability() : 0) : "/-";
    out += b->HasLineBreaker() ? "*" : "";
    out += " ";
  }
  return out;
}

TEST_F(SeededReplayTest, AYetiLevelPlayedTwiceOnOneSeedGivesTheSameBoardAfterEveryMove) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  std::vector<Data::Level*> yetis;
  for (const auto& e : shipped.All())
    if (e.level->isYetiGame && yetis.size() < 2) yetis.push_back(e.level);
  ASSERT_FALSE(yetis.empty());
  for (Data::Level* level : yetis) {
    for (int seed : {1, 5, 107374182}) {
      SCOPED_TRACE(level->key + " seed " + std::to_string(seed));
      std::vector<std::string> plays[2];
      int coins[2] = {0, 0};
      for (int play = 0; play < 2; ++play) {
        LevelPlayer player(gm);
        int lastMoves = -1;
        player.afterFrame = [&] {
          // The board after each move, once it takes the next press.
          if (gm->Moves() == lastMoves || !(gm->CanMove() && gm->IsIdlePump() && gm->IsAllBoardStable())) return;
          lastMoves = gm->Moves();
          plays[play].push_back(BoardText(gm));
        };
        const LevelPlayer::Result r = player.Play(level, seed);
        EXPECT_TRUE(r.ended) << r.Text();
        plays[play].push_back(std::to_string(r.score) + " " + std::to_string(r.moves));
        for (const std::string& board : plays[play]) coins[play] += board.find(":5") != std::string::npos ? 1 : 0;
      }
      ASSERT_EQ(plays[0].size(), plays[1].size());
      for (size_t m = 0; m < plays[0].size(); ++m) ASSERT_EQ(plays[0][m], plays[1][m]) << "after move " << m;
      EXPECT_EQ(coins[0], coins[1]);
    }
  }
}

// A play set up with no seed written first (the play screen sets none): the controller seeds the game's
// generator itself and records the seed, and that seed replays the attempt move by move.
TEST_F(SeededReplayTest, AnAttemptSetUpWithoutASeedReplaysFromTheSeedTheControllerRecorded) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  Data::Level* level = nullptr;
  for (const auto& e : shipped.All())
    if (e.level->isYetiGame && !level) level = e.level;
  ASSERT_NE(level, nullptr);
  std::vector<std::string> plays[2];
  int seeds[2] = {0, 0};
  for (int play = 0; play < 2; ++play) {
    LevelPlayer player(gm);
    int lastMoves = -1;
    player.afterFrame = [&] {
      if (gm->Moves() == lastMoves || !(gm->CanMove() && gm->IsIdlePump() && gm->IsAllBoardStable())) return;
      lastMoves = gm->Moves();
      plays[play].push_back(BoardText(gm));
    };
    if (play == 0) QVCommon::QVTool::SetUseSeed(false);  // nothing seeded the game's generator
    // The first seed is the engine's own draw: what is checked holds whatever it is.
    player.Play(level, play == 0 ? LevelPlayer::kGeneratorAsItIs : seeds[0]);
    seeds[play] = gm->Seed;
    EXPECT_TRUE(QVCommon::QVTool::UseSeed());
  }
  EXPECT_EQ(seeds[1], seeds[0]);
  ASSERT_EQ(plays[0].size(), plays[1].size());
  for (size_t m = 0; m < plays[0].size(); ++m) ASSERT_EQ(plays[0][m], plays[1][m]) << "after move " << m;
}

}  // namespace
}  // namespace puzzletest
