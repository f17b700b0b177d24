// Score and goal gains on the controller: the extra-score booster, gains of 0 and below, the special
// and blocker goals, and the flights of collected items whose display events wait for the landing.
#include <string>
#include <vector>

#include "engine/MoveFixture.h"

namespace puzzletest {
namespace {

// An overlay that keeps every flight until the test lands it, and notes the goal icons aimed at.
struct HeldFlights : IPlayOverlay {
  // Both lists grow together, so landings[i] ends the flight of items[i].
  std::vector<GainItem> items;
  std::vector<Action> landings;
  // The landing is stored and not run, so the controller counts the flight as in the air until the
  // test calls it.
  void AnimateGainMissionItem(const GainItem& item, Action onLand) override {
    items.push_back(item);
    landings.push_back(std::move(onLand));
  }
};

class ScoreGainsTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    FillBoard();
    gm->playOverlayHandler = &flights;
  }
  // The controller points at a member of this fixture, so the pointer is taken back before the
  // base class tears down.
  void TearDown() override {
    gm->playOverlayHandler = nullptr;
    MoveTest::TearDown();
  }
  HeldFlights flights;
  std::vector<std::string> events;
};

TEST_F(ScoreGainsTest, TheExtraScoreBoosterMultipliesEveryGainByOnePointOneRoundedDown) {
  gm->ExtraScore = true;
  struct Row {
    int gain, added;
  };
  // The result is rounded towards minus infinity: 15 gives 16.5 and so 16, but -15 gives -16.5 and
  // so -17. The exact products of 10, 20 and 100 must not lose a point to floating-point error.
  for (Row r : std::vector<Row>{{15, 16}, {9, 9}, {10, 11}, {20, 22}, {100, 110}, {-15, -17}}) {
    // The score keeps growing from row to row, so each row is judged by the difference it makes.
    const std::int64_t before = gm->Score();
    gm->IncreaseScore(r.gain, Point(4, 4), 6);
    EXPECT_EQ(gm->Score() - before, r.added) << r.gain;
  }
}

// A loss still changes the score and fires its event, from 30 down to 20, but the count of
// BlockPoint views stays at the one the gain brought up.
TEST_F(ScoreGainsTest, AGainOfZeroFiresNothingAndALossShowsNoNumber) {
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeScore, "score");
  gm->IncreaseScore(0, Point(4, 4), 6);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(InUse("BlockPoint"), 0);
  gm->IncreaseScore(30, Point(4, 4), 6);
  EXPECT_EQ(InUse("BlockPoint"), 1);
  gm->IncreaseScore(-10, Point(4, 4), 6);
  EXPECT_EQ(events, (std::vector<std::string>{"score 30", "score 20"}));
  EXPECT_EQ(InUse("BlockPoint"), 1);
}

TEST_F(ScoreGainsTest, SpecialCombinationsAndBlockersAreReportedWhileTheGoalStillAsksForThem) {
  // Entry 1 belongs to LL and asks for two; L has an entry of 0.
  level->specialJewels = {0, 2};
  level->isClearBlockerGame = true;
  level->blockers = {3, 0};
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectSpecialJewel, "special");
  watch.Watch(QKVRelay::OnCollectBlocker, "blocker");
  watch.Watch(QKVRelay::OnCollectBlockerForDisplay, "blocker shown");
  for (int i = 0; i < 3; ++i) gm->CollectSpecialJewel(SJ_COMBINE_TYPE::LL);
  gm->CollectSpecialJewel(SJ_COMBINE_TYPE::L);  // not asked for
  // A value outside the enumeration has no entry in the list and must be passed over without an
  // event.
  gm->CollectSpecialJewel(static_cast<SJ_COMBINE_TYPE>(42));
  // All three are counted although only two were asked for; the third merely fires no event.
  EXPECT_EQ(gm->SpecialMatchCounts[1], 3);
  PieceDefinition* doughnut = gm->PieceTypeAt(static_cast<int>(Data::PieceCode::MagicBubblePiece));
  for (int i = 0; i < 4; ++i) gm->CollectBlocker(doughnut, Point(i, 0));
  EXPECT_EQ(flights.landings.size(), 3u);  // the fourth is beyond the goal: no flight either
  EXPECT_EQ(flights.items[0].mode, GAME_MODE::BLOCKER);
  EXPECT_EQ(flights.items[0].index, static_cast<int>(BLOCKER_TYPE::DOUGHNUT));
  // Landed only after all the collecting, yet the display events still say 2, 1, 0: each flight
  // keeps the remainder from its own start.
  for (Action& land : flights.landings) land();
  EXPECT_EQ(events, (std::vector<std::string>{"special 1 1", "special 1 0", "blocker 0 2", "blocker 0 1",
                                              "blocker 0 0", "blocker shown 0 2", "blocker shown 0 1", "blocker shown 0 0"}));
}

// An empty list must be bearable for any combination, and with isClearBlockerGame off the blockers
// list is ignored even though it asks for three of each. A normal piece is collected as no blocker
// at all.
TEST_F(ScoreGainsTest, WithoutTheGoalNothingIsReportedOrCounted) {
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectSpecialJewel, "special");
  watch.Watch(QKVRelay::OnCollectBlocker, "blocker");
  level->specialJewels = {};
  gm->CollectSpecialJewel(SJ_COMBINE_TYPE::B);
  level->isClearBlockerGame = false;
  level->blockers = {3, 3};
  gm->CollectBlocker(gm->PieceTypeAt(static_cast<int>(Data::PieceCode::HoneyBreadPiece)), Point(1, 1));
  gm->CollectBlocker(Normal(), Point(1, 1));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gm->BlockerCounts[1], 0);
  EXPECT_TRUE(flights.landings.empty());
}

TEST_F(ScoreGainsTest, AGoalsDisplayEventFiresOnlyWhenItsItemLands) {
  level->isGetTypesGame = true;
  level->numToGet = {10, 0, 0, 0, 0, 0};
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewel, "jewel");
  watch.Watch(QKVRelay::OnCollectJewelForDisplay, "shown");
  Cell(2, 2)->Hit(true);
  Cell(3, 2)->ResetPiece(Normal(), 2, -1);
  // This flight is started directly, so it adds a second item but no "jewel" event.
  gm->AnimateGainJewel(Cell(3, 2)->Piece(), 4, 2);  // a colour the level does not ask for
  Run(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"jewel 0 9"}));
  ASSERT_EQ(flights.items.size(), 2u);
  EXPECT_EQ(flights.items[0].mode, GAME_MODE::JEWEL);
  EXPECT_EQ(flights.items[0].index, 0);
  EXPECT_EQ(flights.items[1].index, 0);  // its icon is the first
  ASSERT_NE(flights.items[0].object, nullptr);
  EXPECT_EQ(flights.items[0].object->transform()->position().x, Cell(2, 2)->Position().x);
  EXPECT_EQ(gm->GainFlightsInAir(), 2);
  // The "shown" event, with the 9 left of 10, comes only now, though the goal itself was reported
  // when the piece was hit.
  flights.landings[0]();
  EXPECT_EQ(events.back(), "shown 0 9");
  flights.landings[0]();  // a second landing of one item counts nothing
  EXPECT_EQ(gm->GainFlightsInAir(), 1);
}

// The display takes the larger of the two numbers: three bombs stand on the board against the
// flight's 1, so 3 is shown; for the cages the flight's own 1 stands.
TEST_F(ScoreGainsTest, CountsOnTheBoardWinWhenMoreAreLeftThanTheFlightSays) {
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectTimeBombForDisplay, "bombs");
  watch.Watch(QKVRelay::OnCollectCageForDisplay, "cages");
  PieceDefinition* bomb = gm->PieceTypeAt(static_cast<int>(Data::PieceCode::TimeBombPiece));
  for (int x = 0; x < 3; ++x) Cell(x, 5)->ResetPiece(bomb, 0, -1);
  gm->AnimateGainTimeBomb(Cell(0, 5), 1);
  gm->AnimateGainCage(Cell(1, 1), 1);
  for (Action& land : flights.landings) land();
  EXPECT_EQ(events, (std::vector<std::string>{"bombs 3", "cages 1"}));
}

TEST_F(ScoreGainsTest, TheInertOverlayLandsEveryFlightAfterAShortTime) {
  // Without a handler the controller uses its own inert overlay, which lands flights by time, so
  // no test code has to call a landing here.
  gm->playOverlayHandler = nullptr;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectPackageForDisplay, "package");
  watch.Watch(QKVRelay::OnCollectCoinForDisplay, "coin");
  gm->AnimateGainPackage(Cell(1, 1)->Piece(), 2, 3);
  gm->AnimateGainCoin(Cell(2, 1)->Piece(), 5, 5);
  int rocket = 0, increase = 0;
  gm->AnimateFireRocket(nullptr, Cell(0, 0), Cell(8, 8), 0.1f, [&rocket] { ++rocket; });
  gm->AnimateToIncrease(Cell(4, 4), Cell(4, 5), [&increase] { ++increase; });
  EXPECT_TRUE(gm->IsAnimateGain());
  // Stops 0.12 s short of the landing time; the next 0.14 s pass it by 0.02 s, so the events are
  // pinned to that moment.
  Advance(IPlayOverlay::kInertFlightSeconds - 0.12);
  EXPECT_TRUE(events.empty());
  Advance(0.14);
  EXPECT_EQ(events, (std::vector<std::string>{"package 2", "coin 5"}));
  EXPECT_EQ(Plays("coin_get"), 1);
  EXPECT_EQ(rocket, 1);
  EXPECT_EQ(increase, 1);
  EXPECT_FALSE(gm->IsAnimateGain());
  // The spread took its cell: the piece gone, a snowman panel.
  EXPECT_FALSE(Cell(4, 5)->IsFilled() && Cell(4, 5)->Piece()->PD());
  EXPECT_TRUE(Cell(4, 5)->PND()->Is(Data::PanelCode::SnowmanPanel));
  // The views of the landed items must be out of use again, not only their count of flights back
  // at none.
  EXPECT_EQ(InUse("GainedMissionItem"), 0);
}

}  // namespace
}  // namespace puzzletest
