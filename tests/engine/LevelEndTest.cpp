// The end of a level: the clear test of every goal flag, bonus time with its tokens, the score floor and
// the grade, the clear ribbon, the timer, the whole score, and the levels whose data no play can decide.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "ControllerFixture.h"
#include "engine/StateInfo.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using State = QKV_GAMESTATE;

class LevelEndTest : public ControllerTest {
 protected:
  // The level with its goals met as laid (its jewels counted), `left` moves before its limit.
  void LayCleared(int left) {
    Lay();
    for (size_t c = 0; c < level->numToGet.size(); ++c) gm->JewelMatchCounts[c] = level->numToGet[c];
    gm->SetMoves(level->allowedMoves - left);
  }
  int Tokens() const {
    int n = 0;
    for (Board* b : gm->Boards()) n += b->HasLineBreaker() ? 1 : 0;
    return n;
  }
  // Runs frames until the level is over (at most `seconds`); true when it got there.
  bool RunUntilOver(double seconds = 20.0) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (gm->State() == State::OVER) return true;
      Frame();
    }
    return gm->State() == State::OVER;
  }
};

// The middle cell's panel or piece of that kind.
void SetPanelKind(GameManager* gm, PanelCode code, int durability) {
  gm->Item(4, 4)->ResetPanel(gm->PanelTypeAt(static_cast<int>(code)), durability, {});
}
void SetPieceKind(GameManager* gm, PieceCode code, int durability) {
  gm->Item(4, 4)->ResetPiece(gm->PieceTypeAt(static_cast<int>(code)), 0, durability);
}

TEST_F(LevelEndTest, EveryGoalFlagHoldsTheLevelUntilItsGoalIsMet) {
  struct Row {
    const char* goal;
    std::function<void(Data::Level&)> set;
    std::function<void(GameManager*)> unmet, met;
  };
  const Row rows[] = {
      {"picture", [](Data::Level& l) { l.puzzleInfos = {R"({"ImageType":"PUZZLE1x1","CellIndex":40})"}; },
       [](GameManager* gm) { gm->puzzlePump->puzzles = {{gm->Item(4, 4), {gm->Item(4, 4)}}}; },
       [](GameManager* gm) { gm->puzzlePump->puzzles.clear(); }},
      {"chocolate", [](Data::Level& l) { l.isClearChocolateGame = true; },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::SnowmanPanel, 0); },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::BasicPanel, -1); }},
      {"jewels", [](Data::Level& l) { l.isGetTypesGame = true; l.numToGet = {3, 0, 2, 0, 0, 0}; },
       [](GameManager* gm) { gm->JewelMatchCounts = {3, 0, 1, 0, 0, 0}; },
       [](GameManager* gm) { gm->JewelMatchCounts = {3, 0, 2, 0, 0, 0}; }},
      {"time bombs", [](Data::Level& l) { l.isGetTimeBombGame = true; },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::TimeBombPiece, -1); },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::NormalPiece, -1); }},
      {"packages", [](Data::Level& l) { l.isPackageGame = true; },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::PackagePiece, 0); },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::NormalPiece, -1); }},
      {"treasures", [](Data::Level& l) { l.isTreasureGame = true; l.icePop = 2; l.icecreamCone = 1; },
       [](GameManager* gm) { gm->IcePopCollectCount = 2; },
       [](GameManager* gm) { gm->IcePopCollectCount = 2; gm->IcecreamConeCollectCount = 1; }},
      {"snow", [](Data::Level& l) { l.isSnowGame = true; },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::SnowPanel, 0); },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::BasicPanel, -1); }},
      {"doughnuts", [](Data::Level& l) { l.isDoughnutGame = true; },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::MagicBubblePiece, 0); },
       [](GameManager* gm) { SetPieceKind(gm, PieceCode::NormalPiece, -1); }},
      {"cages", [](Data::Level& l) { l.isCageGame = true; },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::CagePanel, 0); },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::BasicPanel, -1); }},
      {"blockers", [](Data::Level& l) { l.isClearBlockerGame = true; l.blockers = {2, 0}; },
       [](GameManager* gm) { gm->BlockerCounts = {1, 0}; },
       [](GameManager* gm) { gm->BlockerCounts = {2, 0}; }},
      {"penguins", [](Data::Level& l) { l.isPenguinGame = true; l.numberOfPenguin = 2; },
       [](GameManager* gm) { gm->PenguinMatchCount = 1; },
       [](GameManager* gm) { gm->PenguinMatchCount = 2; }},
      {"cupcakes", [](Data::Level& l) { l.isCupcakeGame = true; l.numberOfCupcake = 2; },
       [](GameManager* gm) { gm->CupcakeMatchCount = 1; },
       [](GameManager* gm) { gm->CupcakeMatchCount = 2; }},
      {"candy jars", [](Data::Level& l) { l.isCandyJarGame = true; },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::CandyJarPanel, 0); },
       [](GameManager* gm) { SetPanelKind(gm, PanelCode::BasicPanel, -1); }},
      {"boss", [](Data::Level& l) { l.isBossGame = true; l.bossHealth = 5; },
       [](GameManager* gm) { gm->SetBossHealth(1); },
       [](GameManager* gm) { gm->SetBossHealth(0); }},
      {"fairies", [](Data::Level& l) { l.isFairyGame = true; l.numberOfFairy = 3; },
       [](GameManager* gm) { gm->FairyMatchCount = 2; },
       [](GameManager* gm) { gm->FairyMatchCount = 3; }},
      {"special pieces", [](Data::Level& l) { l.isSpecialJewelGame = true; l.specialJewels = {0, 1, 0, 0, 0, 0, 0, 0, 0}; },
       [](GameManager* gm) { gm->SpecialMatchCounts[1] = 0; },
       [](GameManager* gm) { gm->SpecialMatchCounts[1] = 1; }},
      // The yeti loses a health point for every coin its cave makes the bag throw.
      {"yeti", [](Data::Level& l) { l.isYetiGame = true; l.yetiHealth = 4; },
       [](GameManager*) { QKVRelay::FireOnHitCoinBag(3); },
       [](GameManager*) { QKVRelay::FireOnHitCoinBag(2); }},
      {"bonus level: its limit", [](Data::Level& l) { l.isBonusGame = true; },
       [](GameManager* gm) { gm->SetMoves(19); },
       [](GameManager* gm) { gm->SetMoves(20); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.goal);
    level = nibtest::MakeLevel("test.level");
    level->isGetTypesGame = false;
    row.set(*level);
    rt::LogCapture quiet;
    Lay();
    row.unmet(gm);
    EXPECT_FALSE(gm->IsClearedLevel(*level));
    row.met(gm);
    EXPECT_TRUE(gm->IsClearedLevel(*level));
    // The goals come together: a second goal still open holds the level.
    level->isGetTypesGame = true;
    level->numToGet = {1, 0, 0, 0, 0, 0};
    gm->JewelMatchCounts.fill(0);
    EXPECT_FALSE(gm->IsClearedLevel(*level));
  }
}

TEST_F(LevelEndTest, ThreeMovesLeftBecomeThreeTokensAThousandEachThatFireTogetherAfterTheLast) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnStartBonus, "bonus");
  watch.Watch(QKVRelay::OnChangeRemainMove, "remain");
  watch.Watch(QKVRelay::OnGameOver, "over");
  LayCleared(3);
  const std::int64_t before = gm->Score();
  const int firedBefore = LineBreaker::FiredCount();
  events.clear();
  gm->StartGame();
  std::vector<float> placed;  // when each token appeared
  float fired = -1.f;
  int most = 0;
  std::int64_t bonus = 0;  // the score the tokens brought before they fired
  for (int i = 0; i < 600 && gm->State() != State::OVER; ++i) {
    Frame();
    const int now = Tokens();
    if (now > most) {
      for (int k = most; k < now; ++k) placed.push_back(rt::Time::time());
      most = now;
      bonus = gm->Score() - before;
    }
    if (fired < 0.f && LineBreaker::FiredCount() > firedBefore) {
      EXPECT_EQ(LineBreaker::FiredCount() - firedBefore, 3) << "all at once";
      fired = rt::Time::time();
    }
  }
  ASSERT_EQ(gm->State(), State::OVER);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(placed[1] - placed[0], 0.2f, 0.02f);
  EXPECT_NEAR(placed[2] - placed[1], 0.2f, 0.02f);
  EXPECT_NEAR(fired - placed[2], 0.6f, 0.04f);
  EXPECT_EQ(bonus, 3000);
  EXPECT_GT(gm->Score() - before, 3000);  // and their blasts score as any destruction does
  EXPECT_EQ(gm->Moves(), level->allowedMoves);
  // The moves left count down as the tokens appear (each reported by the move count and by bonus time).
  std::vector<std::string> distinct;
  for (const auto& e : events)
    if (distinct.empty() || distinct.back() != e) distinct.push_back(e);
  EXPECT_EQ(distinct, (std::vector<std::string>{"bonus", "remain 2", "remain 1", "remain 0", "over 1 3 " + std::to_string(gm->Score())}));
}

// A level cleared early with a huge move limit (the largest int among them) does not spend minutes in
// bonus time: at most maxBonusTokens tokens are made, and the moves past them are spent at once, each
// still worth its bonus score.
TEST_F(LevelEndTest, BonusTimeMakesAtMostItsCapOfTokensAndScoresTheMovesPastItAtOnce) {
  for (int limit : {gm->maxBonusTokens + 40, 1000000, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(limit);
    level->allowedMoves = limit;
    LayCleared(limit - 1);
    const std::int64_t before = gm->Score();
    int most = 0;
    std::int64_t tokensScore = 0;
    gm->StartGame();
    int frames = 0;
    for (; frames < 60 * 60 && gm->State() != State::OVER; ++frames) {
      Frame();
      if (Tokens() > most) {
        most = Tokens();
        tokensScore = gm->Score() - before;
      }
    }
    ASSERT_EQ(gm->State(), State::OVER);
    EXPECT_LT(frames, 60 * 25);  // the cap's tokens, their blasts and the refill: well under half a minute
    EXPECT_EQ(most, gm->maxBonusTokens);
    EXPECT_EQ(tokensScore, std::int64_t{gm->maxBonusTokens} * gm->bonusScore);
    EXPECT_GE(gm->Score() - before, std::int64_t{limit - 1} * gm->bonusScore);
    EXPECT_EQ(gm->Moves(), limit);
  }
}

TEST_F(LevelEndTest, AWonLevelBelowTheFirstStarEndsWithExactlyItsScoreAndOneStar) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnStartBonus, "bonus");
  watch.Watch(QKVRelay::OnGameOver, "over");
  LayCleared(0);
  gm->SetScore(420);
  gm->StartGame();
  ASSERT_TRUE(RunUntilOver());
  EXPECT_EQ(gm->Score(), level->scoreToReach[0]);
  EXPECT_EQ(gm->GetStarGrade(), 1);
  // No move and no token left: no bonus time.
  EXPECT_EQ(events, std::vector<std::string>{"over 1 1 1000"});
}

TEST_F(LevelEndTest, TokensLeftOnTheBoardStillFireWithoutAMoveLeft) {
  LayCleared(0);
  Cell(2, 2)->ResetBreaker(LineBreaker::TYPE::Vertical, false);
  const int firedBefore = LineBreaker::FiredCount();
  bool bonus = false;
  QKVRelay::OnStartBonus.Add([&] { bonus = true; });
  gm->StartGame();
  ASSERT_TRUE(RunUntilOver());
  EXPECT_TRUE(bonus);
  EXPECT_EQ(LineBreaker::FiredCount() - firedBefore, 1);
  EXPECT_EQ(gm->Moves(), level->allowedMoves);
}

TEST_F(LevelEndTest, BonusTimeWithNoCellFreeWaitsForTheBoardInsteadOfSpendingTheMovesAtOnce) {
  HeldRibbon ribbon;
  gm->bonusRibbon = &ribbon;
  LayCleared(4);
  gm->StartGame();
  for (int i = 0; i < 120 && ribbon.shown == 0; ++i) Frame();
  ASSERT_EQ(ribbon.shown, 1);
  // Every cell empties while the ribbon shows: the first move finds no cell, the board refills.
  for (Board* b : gm->Boards()) b->RemovePiece();
  ribbon.Close();
  EXPECT_EQ(gm->State(), State::BONUS);
  EXPECT_EQ(gm->Moves(), level->allowedMoves - 3);  // that move is spent
  Frame();
  EXPECT_LT(gm->Moves(), level->allowedMoves);
  int most = 0;
  for (int i = 0; i < 600 && gm->State() != State::OVER; ++i) {
    Frame();
    most = std::max(most, Tokens());
  }
  EXPECT_EQ(gm->State(), State::OVER);
  EXPECT_EQ(most, 3);  // the other three moves became tokens once the cells were filled again
}

TEST_F(LevelEndTest, TheRibbonWaitsForTheFlightsAndABonusOfALevelLeftNeverStarts) {
  HeldRibbon ribbon;
  gm->bonusRibbon = &ribbon;
  int overs = 0;
  QKVRelay::OnGameOver.Add([&](bool, int, std::int64_t) { return ++overs; });
  // Two goal items still flying when the goals are met: the ribbon waits for the second to land.
  struct HeldFlights : IPlayOverlay {
    std::vector<Action> landings;
    void AnimateGainMissionItem(const GainItem&, Action onLand) override { landings.push_back(std::move(onLand)); }
  } overlay;
  gm->playOverlayHandler = &overlay;
  LayCleared(2);
  gm->AnimateGainJewel(Cell(0, 0)->Piece(), 0, Cell(0, 0)->ColorIndex());
  gm->AnimateGainJewel(Cell(1, 0)->Piece(), 0, Cell(1, 0)->ColorIndex());
  ASSERT_EQ(overlay.landings.size(), 2u);
  gm->StartGame();
  Frames(30);
  EXPECT_EQ(gm->State(), State::FINAL);
  overlay.landings[0]();
  Frames(5);
  EXPECT_EQ(ribbon.shown, 0);
  overlay.landings[1]();
  Frame();
  EXPECT_EQ(ribbon.shown, 1);
  // The player leaves for the next level before the ribbon closes.
  Lay();
  ribbon.Close();
  Run(3.0);
  EXPECT_EQ(gm->State(), State::PENDING);
  EXPECT_EQ(gm->Moves(), 0);
  EXPECT_EQ(Tokens(), 0);
  EXPECT_EQ(overs, 0);
}

TEST_F(LevelEndTest, StarsAndScoresKeepAllSixtyFourBits) {
  std::int64_t reported = 0;
  QKVRelay::OnGameOver.Add([&](bool, int, std::int64_t score) { return static_cast<int>(reported = score); });
  level->scoreToReach = {1000, 2000000000, 2100000000};
  Lay();
  struct Case {
    std::int64_t score;
    int grade;
  };
  for (Case c : {Case{999, 0}, Case{1000, 1}, Case{2099999999, 2}, Case{std::int64_t{1} << 32, 3}, Case{-5, 0}}) {
    gm->SetScore(c.score);
    EXPECT_EQ(gm->GetStarGrade(), c.grade) << c.score;
  }
  gm->SetScore(std::int64_t{4294967296} + 17);
  gm->IncreaseScore(1000, Point(4, 4), 6);
  EXPECT_EQ(gm->Score(), std::int64_t{4294968313});
  EXPECT_EQ(GameStateInfo(*gm).Score, std::int64_t{4294968313});
  gm->EndGame(GAMEOVER_REASON::NONE, true, gm->GetStarGrade());
  EXPECT_EQ(reported, std::int64_t{4294968313});
}

TEST_F(LevelEndTest, TheTimerCountsOnlyInPlayAndNeverReportsBelowZero) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainTime, "time");
  level->isTimerGame = true;
  level->givenTime = 2.f;
  Lay();
  gm->SetState(State::PAUSE);
  gm->Timer();
  EXPECT_EQ(gm->PlayTime, 0.f);
  gm->SetState(State::PLAY);
  for (int i = 0; i < 3; ++i) gm->Timer();
  EXPECT_EQ(gm->PlayTime, 3.f);
  EXPECT_EQ(events, (std::vector<std::string>{"time 1.000000", "time 0.000000", "time 0.000000"}));
  EXPECT_TRUE(gm->IsOverTimeOrMove());
}

TEST_F(LevelEndTest, ALevelNoPlayCanDecideIsLoggedAndEndedByItsFirstTurn) {
  struct Case {
    const char* name;
    std::function<void(Data::Level&)> damage;
    const char* logged;
    bool won;
    GAMEOVER_REASON reason;
  };
  const Case cases[] = {
      {"goals that ask for nothing", [](Data::Level& l) { l.numToGet.assign(6, 0); }, "none of its goals asks for anything", true,
       GAMEOVER_REASON::NONE},
      {"no goal flag at all", [](Data::Level& l) { l.isGetTypesGame = false; }, "none of its goals asks for anything", true,
       GAMEOVER_REASON::NONE},
      {"no moves", [](Data::Level& l) { l.allowedMoves = 0; }, "its move limit is not above 0", false, GAMEOVER_REASON::MOVE},
      {"no time", [](Data::Level& l) { l.isTimerGame = true; l.givenTime = 0.f; l.allowedMoves = 0; }, "its time limit is not above 0",
       false, GAMEOVER_REASON::TIMER},
      {"a time limit that is no number", [](Data::Level& l) { l.isTimerGame = true; l.givenTime = std::nanf(""); },
       "its time limit is not above 0", false, GAMEOVER_REASON::TIMER},
      {"stars that fall", [](Data::Level& l) { l.scoreToReach = {3000, 2000, 1000}; l.allowedMoves = 0; },
       "scoreToReach is not increasing", false, GAMEOVER_REASON::MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level = nibtest::MakeLevel(c.name);  // each its own name: an error is logged once per text
    c.damage(*level);
    rt::LogCapture capture;
    int overs = 0;
    bool won = false;
    const int id = QKVRelay::OnGameOver.Add([&](bool isWin, int, std::int64_t) {
      ++overs;
      won = isWin;
      return 0;
    });
    Play();
    EXPECT_TRUE(RunUntilOver(30.0));
    QKVRelay::OnGameOver.Remove(id);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(won, c.won);
    EXPECT_EQ(gm->GameoverReason, c.reason);
    EXPECT_EQ(capture.Count(rt::LogType::Error, c.logged), 1);
  }
  // A star can never ask less than the one before it.
  level = nibtest::MakeLevel("bad.level");
  level->scoreToReach = {3000, 2000, 1000};
  rt::LogCapture quiet;
  Lay();
  gm->SetScore(1500);
  EXPECT_EQ(gm->GetStarGrade(), 0);
  gm->SetScore(3000);
  EXPECT_EQ(gm->GetStarGrade(), 3);
}

}  // namespace
}  // namespace puzzletest
