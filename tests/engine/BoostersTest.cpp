// The start and continue boosters as the controller places them: when the extra moves come, where the
// score booster's tokens go, and that no booster's timeline reaches into the next level.
#include <climits>
#include <cmath>

#include "ControllerFixture.h"

namespace puzzletest {
namespace {

using State = QKV_GAMESTATE;

// The overlay's extra-move hand, as told by the controller, with the time of each call.
struct HandOverlay : IPlayOverlay {
  std::vector<std::string> calls;
  int bombs = 0;
  void AllocateStartBombItem() override { ++bombs; }
  void AnimateMoreMoveHand(int count) override { Note("hand " + std::to_string(count)); }
  void StopMoreMoveHand() override { Note("stop"); }
  void Note(const std::string& what) {
    char at[16];
    std::snprintf(at, sizeof at, " %.2f", rt::Time::time() - start);
    calls.push_back(what + at);
  }
  float start = 0.f;
};

class BoostersTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    gm->playOverlayHandler = &overlay;
  }
  // Runs 1/100 s frames for `seconds`, noting the moves left whenever they change, with the time since
  // the start of the run.
  std::vector<std::string> MovesLeftOver(double seconds) {
    std::vector<std::string> seen;
    const float t0 = rt::Time::time();
    int last = gm->AllowedMoves() - gm->Moves();
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
      Frame(0.01);
      const int now = gm->AllowedMoves() - gm->Moves();
      if (now == last) continue;
      char at[32];
      std::snprintf(at, sizeof at, "%d@%.2f", now, rt::Time::time() - t0);
      seen.push_back(at);
      last = now;
    }
    return seen;
  }
  std::vector<std::pair<int, LineBreaker::TYPE>> Tokens() const {
    std::vector<std::pair<int, LineBreaker::TYPE>> out;
    for (Board* b : gm->Boards())
      if (b->HasLineBreaker()) out.push_back({b->X() + 9 * b->Y(), b->Breaker()->Type()});
    return out;
  }
  HandOverlay overlay;
};

TEST_F(BoostersTest, TheMoveBoosterAddsAMoveAt2_2And2_55And2_9SecondsWithTheHand) {
  GameManager::EquipItems(false, false, true, false);
  overlay.start = rt::Time::time();
  Lay();
  EXPECT_EQ(GameManager::startItems[static_cast<size_t>(START_ITEM::MOVE)], false);
  // The moves left of the 20-move level: 21, 22, 23 (a frame of 1/100 s can land just after its step).
  const auto seen = MovesLeftOver(3.2);
  ASSERT_EQ(seen.size(), 3u);
  const std::pair<int, double> expected[] = {{21, 2.2}, {22, 2.55}, {23, 2.9}};
  for (size_t i = 0; i < 3; ++i) {
    int left = 0;
    double at = 0;
    std::sscanf(seen[i].c_str(), "%d@%lf", &left, &at);
    EXPECT_EQ(left, expected[i].first);
    EXPECT_NEAR(at, expected[i].second, 0.015) << seen[i];
  }
  EXPECT_EQ(overlay.calls, (std::vector<std::string>{"hand 3 2.10", "stop 2.91"}));
  // The second call after the ready ribbon finds the flag used.
  gm->AllocateStartItems(nullptr);
  EXPECT_TRUE(MovesLeftOver(3.2).empty());
}

TEST_F(BoostersTest, TheScoreBoosterPutsACrossThenAnXOnTheTutorialCellsOfLevelFourteen) {
  ShippedLevels shipped;
  Data::Level* fourteen = shipped.Level(DataSetLoader::MASTER_NAME, 14);
  ASSERT_NE(fourteen, nullptr);
  ASSERT_EQ(fourteen->GlobalIndex(), 14);
  GameManager::EquipItems(true, false, false, false);
  SetUpLevel(gm, fourteen, kSeed);
  Run(2.05);
  EXPECT_TRUE(Tokens().empty());
  Run(0.1);
  EXPECT_EQ(Tokens(), (std::vector<std::pair<int, LineBreaker::TYPE>>{{75, LineBreaker::TYPE::Cross}}));
  Run(0.2);
  EXPECT_EQ(Tokens(), (std::vector<std::pair<int, LineBreaker::TYPE>>{{75, LineBreaker::TYPE::Cross}, {78, LineBreaker::TYPE::X}}));
  EXPECT_TRUE(Played("create_linebreaker"));
  for (auto [cell, type] : Tokens()) EXPECT_TRUE(gm->Item(cell)->Breaker()->IsStable());
}

TEST_F(BoostersTest, ElsewhereTheScoreBoosterTakesOnlyPlainPiecesWithoutAToken) {
  using TYPE = LineBreaker::TYPE;
  // A plain board: a Cross and an X on two plain pieces.
  GameManager::EquipItems(true, false, false, false);
  Lay();
  Run(2.5);
  auto tokens = Tokens();
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_NE(tokens[0].second, tokens[1].second);
  for (auto [cell, type] : tokens) {
    EXPECT_TRUE(type == TYPE::Cross || type == TYPE::X);
    EXPECT_TRUE(GameManager::IsNormalKind(gm->Item(cell)->PD()));
  }

  // Every cell a stand-in kind but two plain pieces, one of them under a token: the Cross only.
  level = nibtest::MakeLevel("test.level");
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) SetPiece(x, y, Data::PieceCode::StonePiece, 1);
  SetPiece(6, 2, Data::PieceCode::NormalPiece, 2);
  SetPiece(1, 1, Data::PieceCode::NormalPiece, 3);
  rt::LogCapture quiet;
  Lay();
  Cell(1, 1)->ResetBreaker(TYPE::Vertical, false);
  GameManager::EquipItems(true, false, false, false);
  gm->AllocateStartItems(nullptr);
  Run(2.5);
  EXPECT_EQ(Tokens(), (std::vector<std::pair<int, TYPE>>{{1 + 9 * 1, TYPE::Vertical}, {6 + 9 * 2, TYPE::Cross}}));
}

TEST_F(BoostersTest, AContinueWithBothMoveBoostersAddsEightMovesWithBothHands) {
  Play();
  gm->SetMoves(20);
  gm->EndGame(GAMEOVER_REASON::MOVE);
  GameManager::EquipItems(false, false, true, true);
  overlay.calls.clear();
  overlay.start = rt::Time::time();
  gm->ContinueGame();
  EXPECT_EQ(gm->ExtraMoves, 2);  // one of each at once
  EXPECT_TRUE(Played("move_extra"));
  EXPECT_EQ(overlay.calls, (std::vector<std::string>{"hand 3 0.00", "hand 5 0.00"}));
  const auto seen = MovesLeftOver(2.0);
  EXPECT_EQ(gm->ExtraMoves, 8);
  EXPECT_EQ(gm->AllowedMoves() - gm->Moves(), 8);
  // The three-move hand is done by 1.05 s, the five-move one by 1.75 s.
  EXPECT_EQ(overlay.calls, (std::vector<std::string>{"hand 3 0.00", "hand 5 0.00", "stop 1.05", "stop 1.75"}));
  EXPECT_EQ(seen.back().substr(0, 2), "8@");
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{}));
}

TEST_F(BoostersTest, MovesAddedToTheLargestMoveLimitKeepItThere) {
  level->allowedMoves = INT_MAX;
  Play();
  gm->SetMoves(5);
  GameManager::EquipItems(false, false, true, true);
  gm->AllocateContinueItems();
  Run(2.0);
  EXPECT_EQ(gm->ExtraMoves, 8);
  EXPECT_EQ(gm->AllowedMoves(), INT_MAX);
  EXPECT_FALSE(gm->IsOverTimeOrMove());
}

TEST_F(BoostersTest, NoBoosterTimelineReachesTheNextLevel) {
  struct Case {
    const char* name;
    bool score, bomb, move;
    bool continued;  // bought with a continue (then MOVE is the three-move continue)
    bool continueMove;
    double leaveAfter;
    bool quit;  // the player quits first, then the next level is set up
  };
  const Case cases[] = {
      {"move booster, restart", false, false, true, false, false, 2.3, false},
      {"move booster, quit", false, false, true, false, false, 2.3, true},
      {"score booster, restart", true, false, false, false, false, 2.2, false},
      {"score booster, quit", true, false, false, false, false, 2.2, true},
      {"bomb booster, restart", false, true, false, false, false, 0.5, false},
      {"continue of three moves, restart", false, false, true, true, false, 0.4, false},
      {"continue of five moves, quit", false, false, false, true, true, 0.4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level = nibtest::MakeLevel("test.level");
    overlay.calls.clear();
    overlay.bombs = 0;
    if (!c.continued) GameManager::EquipItems(c.score, c.bomb, c.move, false);
    Play();
    if (c.continued) {
      gm->EndGame(GAMEOVER_REASON::MOVE);
      GameManager::EquipItems(false, false, c.move, c.continueMove);
      gm->ContinueGame();
    }
    Run(c.leaveAfter);
    if (c.quit) gm->EndGame(GAMEOVER_REASON::QUIT);
    const size_t callsBefore = overlay.calls.size();
    const int bombsBefore = overlay.bombs;
    Lay();
    Run(3.5);
    EXPECT_EQ(gm->ExtraMoves, 0);
    EXPECT_EQ(gm->AllowedMoves(), 20);
    EXPECT_TRUE(Tokens().empty());
    EXPECT_EQ(overlay.calls.size(), callsBefore) << (overlay.calls.empty() ? "" : overlay.calls.back());
    EXPECT_EQ(overlay.bombs, bombsBefore);
    EXPECT_EQ(gm->State(), State::PENDING);
  }
}

}  // namespace
}  // namespace puzzletest
