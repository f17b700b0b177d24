// The yeti cave and its coin bag: where the bag stands and how large, how many coins a hit throws and
// where they may land, the coin pieces they leave, coins of a level that was set up again, and cave
// information that cannot be read.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/BlockIndexInfo.h"
#include "pieces/rockets/CavePanel.h"
#include "pieces/rockets/CoinBag.h"
#include "engine/PuzzleLog.h"
#include "pieces/rockets/RocketBomb.h"
#include "runtime/Log.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteRenderer.h"
#include "support/Mutations.h"

namespace puzzletest {
namespace {

class CaveTest : public LayersTest {
 protected:
  CavePanel* Cave() const { return PanelKind<CavePanel>(); }
  // A 2 x 2 cave with its Index 0 cell at (x, y).
  void LayCave(int x, int y) {
    int index = 0;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        Board* b = Cell(x + dx, y + dy);
        b->RemovePiece();
        b->ResetPanel(Cave(), 0, CavePanel::Info{index++});
      }
  }
  void FillNormal(int color = 0) {
    for (Board* b : gm->Boards())
      if (b->PND() == Basic()) b->ResetPiece(Normal(), color, -1);
  }
  int Coins() const {
    int n = 0;
    for (Board* b : gm->Boards()) n += b->IsFilled() && b->PD() == Normal() && b->ColorIndex() == 5 ? 1 : 0;
    return n;
  }
  // Coins in the air: coin views out of the pool that no cell shows.
  int Flying() const { return InUse("Block_Coin") - Coins(); }
};

TEST_F(CaveTest, TheBagStandsHalfACellRightOfTheFirstCaveCellAndSizesItselfByTheScreen) {
  struct Case {
    int w, h;
    float scale;
  };
  for (const Case& c : {Case{750, 1000, 1.95f}, Case{560, 1000, 2.5f}}) {
    rt::Screen::SetSize(c.w, c.h);
    LayCave(3, 3);
    CoinBag* bag = CoinBag::Current;
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(InUse("CoinBag"), 1);  // a second cave replaces the bag
    const rt::Vector3 at = Cell(3, 3)->Position();
    const float size = gm->Size();
    EXPECT_NEAR(bag->transform()->position().x, at.x + 0.5f * size, 1e-4);
    EXPECT_NEAR(bag->transform()->position().y, at.y - 0.12f * size, 1e-4);
    EXPECT_NEAR(bag->transform()->position().z, at.z - 3.f, 1e-4);
    EXPECT_NEAR(bag->transform()->localScale().x, c.scale, 1e-4);
    EXPECT_NEAR(bag->transform()->localScale().y, c.scale, 1e-4);
  }
}

TEST_F(CaveTest, ASpecialAttackOnTheCaveThrowsTwoCoinsAndASplashOneWhichTurnPiecesIntoCoins) {
  FillNormal(0);
  LayCave(3, 3);
  Cell(4, 4)->Hit(0.f, true, 0);
  EXPECT_EQ(Flying(), 2);
  EXPECT_EQ(Sounding("coinbag"), 1);
  EXPECT_EQ(CoinBag::Current->coinBag->GetCurrentAnimatorStateInfo().name, "play");
  Run(1.1);
  EXPECT_EQ(Coins(), 0);  // a throw lasts 1.2 s
  Run(0.2);
  EXPECT_EQ(Coins(), 2);
  EXPECT_EQ(Flying(), 0);
  Cell(3, 4)->SplashHit();
  EXPECT_EQ(Flying(), 1);
  Run(1.3);
  EXPECT_EQ(Coins(), 3);
  // The cave cells are never destroyed.
  EXPECT_EQ(Cell(4, 4)->PND(), Cave());
  EXPECT_EQ(Cell(4, 4)->State(), Board::STATE::STABLE);
}

TEST_F(CaveTest, ALinkSplashesACaveCellOnceForEveryLinkedCellBesideIt) {
  FillNormal(0);
  LayCave(3, 3);
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnHitCoinBag, "bag");
  // (3, 3) has two linked cells beside it, (3, 4) one; (2, 2) touches no cave cell.
  std::vector<Board*> link = {LayNormal(2, 4, 1), LayNormal(2, 3, 1), LayNormal(2, 2, 1), LayNormal(3, 2, 1)};
  gm->SplashHit(link, 0.f);
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"bag 1", "bag 1", "bag 1"}));
}

TEST_F(CaveTest, ThreeCoinsForTwoFreeCellsConvertTwoCellsAndCellsWithCoinsOrFixedPiecesAreNeverChosen) {
  for (Board* b : gm->Boards()) b->ResetPanel(PanelKind<EmptyPanel>(), -1, {});
  LayCave(0, 0);
  Cell(6, 6)->ResetPanel(Basic(), -1, {});
  Board* plain = LayNormal(6, 6, 2);
  Board* empty = Cell(7, 7);
  empty->ResetPanel(Basic(), -1, {});
  Cell(8, 8)->ResetPanel(Basic(), -1, {});
  Board* coin = LayNormal(8, 8, 5);
  Board* fixed = Cell(5, 5);
  fixed->ResetPanel(Basic(), -1, {});
  fixed->ResetPiece(PieceKind<TimeBombPiece>(), 0, -1);
  PieceKind<TimeBombPiece>()->isMatchable = false;
  QKVRelay::FireOnHitCoinBag(3);
  EXPECT_EQ(Flying(), 2);
  Run(1.3);
  EXPECT_EQ(plain->ColorIndex(), 5);
  EXPECT_EQ(empty->IsFilled() ? empty->ColorIndex() : -1, 5);
  EXPECT_EQ(coin->ColorIndex(), 5);
  EXPECT_EQ(fixed->PD(), PieceKind<TimeBombPiece>());
  // Nothing left to take a coin: the assertion is logged and nothing flies.
  rt::LogCapture logs;
  QKVRelay::FireOnHitCoinBag(1);
  EXPECT_EQ(Flying(), 0);
  EXPECT_TRUE(logs.Contains("ExecuteOfEachRandomIndex"));
}

TEST_F(CaveTest, CoinsStillFlyingWhenTheLevelIsSetUpAgainConvertNothingOnTheNewBoard) {
  level->panels[static_cast<size_t>(Data::ArrayIndex(4, 4))] = static_cast<int>(Data::PanelCode::CavePanel);
  level->panelInfos[static_cast<size_t>(Data::ArrayIndex(4, 4))] = R"({"Index":0})";
  gm->Reset(level.get());
  ASSERT_NE(CoinBag::Current, nullptr);
  QKVRelay::FireOnHitCoinBag(3);
  EXPECT_EQ(Flying(), 3);
  const int before = Coins();
  gm->Reset(level.get());  // a replay: a new bag, the coins of the last still in the air
  EXPECT_EQ(InUse("CoinBag"), 1);
  Run(1.5);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Flying(), 0);
}

TEST_F(CaveTest, CaveInformationThatIsNotJsonOrOutOfRangeIsLoggedAndTheLevelPlaysWithoutTheBag) {
  for (const char* text : {"not json", R"({"Index":81})", R"({"Index":-1})", R"({"Index":"0"})", R"([0])"}) {
    SCOPED_TRACE(text);
    PuzzleLog::Clear();
    rt::LogCapture logs;
    level->panels[static_cast<size_t>(Data::ArrayIndex(2, 2))] = static_cast<int>(Data::PanelCode::CavePanel);
    level->panelInfos[static_cast<size_t>(Data::ArrayIndex(2, 2))] = text;
    gm->Reset(level.get());
    EXPECT_TRUE(logs.Contains("CavePanel.ConvertToPanelInfo : the panel information is not usable"));
    EXPECT_EQ(CoinBag::Current, nullptr);
    EXPECT_EQ(Cell(2, 2)->PND(), Cave());
    Cell(2, 2)->Hit(0.f, true, 0);  // a hit without a bag is lost
    EXPECT_EQ(Flying(), 0);
  }
}

TEST_F(CaveTest, TheYetisAttackBallCountsACoinAndBurstsOnTheBag) {
  auto* ball = QVPool::GetItem<YetiAttackBall>("YetiAttackBall", gm->transform());
  ASSERT_NE(ball, nullptr);
  ball->Play({1, 1, 1}, 1);  // no bag: nothing
  EXPECT_EQ(gm->CoinCount(), 0);
  LayCave(3, 3);
  ball->Play({1, 1, 1}, 1);
  EXPECT_EQ(gm->CoinCount(), 1);
  EXPECT_EQ(ball->sprite->sprite(), ball->sprites[1]);
  Run(0.6);
  EXPECT_EQ(InUse("YetiAttackBall"), 0);
  EXPECT_EQ(InUse("AttackParticle"), 1);
}

TEST_F(CaveTest, SeededMutationsOfTheIndexReadSafely) {
  nibtest::Mutator mutator(2309);
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    auto r = BlockIndexInfo::Read(mutator.Mutate(R"({"Index":12})"));
    if (!r) {
      EXPECT_FALSE(r.error().empty());
      continue;
    }
    ++read;
    EXPECT_GE(r.value(), 0);
    EXPECT_LE(r.value(), BlockIndexInfo::kMaxIndex);
  }
  EXPECT_GT(read, 0);
}

TEST_F(CaveTest, ABonusGoalAsksForNothingYetStillPointsTheRocketsAtTheCave) {
  level->isGetTypesGame = false;
  level->isBonusGame = true;
  FillNormal(0);
  LayCave(3, 3);
  RocketBomb::SetMissionCandidates();
  EXPECT_EQ(RocketBomb::candidateBlocks, (std::vector<Board*>{Cell(3, 3), Cell(4, 3), Cell(3, 4), Cell(4, 4)}));
  EXPECT_FALSE(RocketBomb::candidateNormalBlocks.empty());
  // Another goal kind that asks for nothing gives no target.
  level->isBonusGame = false;
  level->isGetTypesGame = true;
  level->numToGet = {0, 0, 0, 0, 0, 0};
  RocketBomb::SetMissionCandidates();
  EXPECT_TRUE(RocketBomb::candidateBlocks.empty());
}

}  // namespace
}  // namespace puzzletest
