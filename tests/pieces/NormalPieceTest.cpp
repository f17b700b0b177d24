// The normal piece: colour goals, coins, the shaded floor and its score, the burst.
#include <string>
#include <vector>

#include "engine/PuzzleFixture.h"
#include "pieces/rockets/CoinBag.h"

namespace puzzletest {
namespace {

// Destroys normal pieces and checks the score returned, the counters kept by the game manager and
// the events relayed. Match lays a piece, hits it as a match and runs long enough for the relayed
// events to arrive. Counters build up from one Match to the next within a test, so the order of
// the calls decides the numbers expected.
class NormalPieceTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    LayBasicBoard();
    level->isGetTypesGame = true;
    // One entry for each colour index, 0 meaning not asked for: ten of colour 0 and three of
    // colour 5.
    level->numToGet = {10, 0, 0, 0, 0, 3};
  }
  // Destroys a fresh red (or other) piece at (4, 4) by a match and lets its effect end and its goal
  // item land.
  int Match(int color) {
    Board* b = LayNormal(4, 4, color);
    const int score = b->Hit(true, true, 0.f, 0);
    Run(0.5);
    return score;
  }
};

TEST_F(NormalPieceTest, TheTenthRedPieceReportsNoneLeftAndTheEleventhIsNotReported) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewel, "jewel");
  watch.Watch(QKVRelay::OnCollectJewelForDisplay, "display");
  for (int i = 0; i < 9; ++i) Match(0);
  // Nine matches leave one to get; their reports are dropped so that the tenth's stand alone.
  events.clear();
  EXPECT_EQ(Match(0), Normal()->destroyScore);
  EXPECT_EQ(events, (std::vector<std::string>{"jewel 0 0", "display 0 0"}));
  events.clear();
  EXPECT_EQ(Match(0), Normal()->destroyScore);  // still scores
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gm->JewelMatchCounts[0], 11);  // but is counted
  Match(1);  // a colour the level does not ask for
  EXPECT_EQ(gm->JewelMatchCounts[1], 0);
  // Colour 5 has three to get, so only the switched-off goal can keep it from being counted.
  level->isGetTypesGame = false;
  Match(5);
  EXPECT_EQ(gm->JewelMatchCounts[5], 0);
}

TEST_F(NormalPieceTest, TheCoinColourGainsACoinOnlyWhileACoinBagIsOut) {
  // Off for the first match, so that it does not use up one of the three: the later report then
  // reads colour 5 with 3 - 1 = 2 left.
  level->isGetTypesGame = false;
  Match(5);
  EXPECT_EQ(gm->CoinCount(), 0);
  auto* bag = rt::GameObject::Create("CoinBag")->AddComponent<CoinBag>();
  CoinBag::Current = bag;
  level->isGetTypesGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewel, "jewel");
  watch.Watch(QKVRelay::OnCollectCoinForDisplay, "coin");
  Match(5);
  EXPECT_EQ(gm->CoinCount(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"jewel 5 2", "coin 1"}));  // both the goal and the coin
  rt::DestroyImmediate(bag->gameObject());
  // Destroying the bag has to clear the pointer, as the next match looks for a bag again.
  EXPECT_EQ(CoinBag::Current, nullptr);
  Match(5);
  EXPECT_EQ(gm->CoinCount(), 1);
}

TEST_F(NormalPieceTest, OnAShadedCellThePieceLowersTheShadeAndScoresItToo) {
  Board* b = Cell(4, 4);
  b->SetShadedDurability(1);
  EXPECT_EQ(Match(2), Normal()->destroyScore + gm->shadedScore);
  EXPECT_EQ(b->ShadedDurability(), 0);
  EXPECT_EQ(gm->Score(), Normal()->destroyScore + gm->shadedScore);
  // -1 means no shade at all, so only the piece's own score remains.
  b->SetShadedDurability(-1);
  EXPECT_EQ(Match(2), Normal()->destroyScore);
}

TEST_F(NormalPieceTest, APieceLinkedToAPackageNeverCountsForTheColourGoal) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewel, "jewel");
  Board* b = LayNormal(2, 2, 0);
  // Colour 0 is asked for by the level, so the silence can only come from this link.
  b->Piece()->TargetBoard = Cell(3, 2);
  b->Hit(true);
  Run(0.2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gm->JewelMatchCounts[0], 0);
}

TEST_F(NormalPieceTest, TheDestroyEffectBurstsInThePieceColourAndShrinksTheView) {
  Board* b = LayNormal(6, 6, 3);
  // Kept before the hit, since the piece may have left the cell by the time its view is checked.
  rt::GameObject* view = b->Piece()->GO();
  b->Hit();
  EXPECT_EQ(InUse("BlockCrash"), 1);
  Run(0.1);
  // Any shrinking will do while the piece is still on the cell; once it has gone, the view must be
  // below half size.
  EXPECT_LT(view->transform()->localScale().x, b->Piece() ? 1.f : 0.5f);
  Run(0.1);
  EXPECT_FALSE(QVPool::IsOccupied(view));
  Run(1.0);
  EXPECT_EQ(InUse("BlockCrash"), 0);  // the burst returns itself after a second
  EXPECT_EQ(Normal()->GetSpawnableDefinition(Point(0, 0)), Normal());
}

TEST_F(NormalPieceTest, TheSwapStyleMatchNeedsARunAndHitsTheCell) {
  Board* bd = LayNormal(1, 1);
  std::vector<Board*> x{bd}, y{bd};
  // Starts at -1 to show that a failed match also writes the score, as 0.
  int score = -1;
  EXPECT_FALSE(Normal()->Match(bd, x, y, score));
  EXPECT_EQ(score, 0);
  // Two cells in one list are run enough, though the other list holds only one.
  x = {bd, LayNormal(2, 1)};
  EXPECT_TRUE(Normal()->Match(bd, x, y, score));
  EXPECT_EQ(score, Normal()->destroyScore);
  EXPECT_FALSE(bd->IsFilled());
}

}  // namespace
}  // namespace puzzletest
