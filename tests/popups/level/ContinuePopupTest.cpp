// The continue popup: titles and prices by the state of the attempt, paying with coins, the store when
// they are short, the video continue and its failures, the back key and the open goals.
#include <gtest/gtest.h>

#include "engine/GameManager.h"
#include "framework/store/Wallet.h"
#include "popups/PopupsFixture.h"
#include "app/hud/Mission.h"
#include "popups/level/ContinuePopupHandler.h"
#include "services/ads/RewardVideoHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Texture.h"

namespace {

constexpr const char* kContinue = "ContinuePopup";

class ContinueTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    level = MakeLevels(5);
    MakeController(level);
    gm->GameoverReason = GAMEOVER_REASON::MOVE;
    // These take the place of the popups that may open over this one. They count how often they
    // were entered, and the test closes them itself.
    store = AddStandIn("StorePopup");
    starterPack = AddStandIn("StarterPackPopup");
    connectionError = AddStandIn("ConnectionErrorPopup");
    // The start items are static and record how the level is continued, so they are cleared to
    // keep one test's continue from showing up in the next.
    GameManager::EquipItems(false, false, false, false);
  }
  bool Normal() { return Active(kContinue, "slide/form/normalGameButtons"); }
  bool WithVideo() { return Active(kContinue, "slide/form/bonusGameButtons"); }
  // The fallback of -1 matches neither continue nor close, so a popup that gave no result fails
  // the comparison.
  CONTINUE_RESULT Result() { return rt::AnyOr(result, static_cast<CONTINUE_RESULT>(-1)); }
  Data::Level* level = nullptr;
  StandInPopup *store = nullptr, *starterPack = nullptr, *connectionError = nullptr;
};

struct AttemptCase {
  int continues;
  GAMEOVER_REASON reason;
  const char* title;
  int price;
  bool normal, withVideo;
};

TEST_F(ContinueTest, TitleAndPriceFollowTheAttemptAndOnlyTheFirstContinueOffersAVideo) {
  // The continues already used pick the price from 120, 160 and 190, held at the first for -1 and
  // at the last for 3. The video needs a count of exactly 0, and even then a board with no more
  // matches gets neither group of buttons.
  const AttemptCase cases[] = {
      {0, GAMEOVER_REASON::MOVE, "Out of Moves!", 120, false, true},
      {1, GAMEOVER_REASON::MOVE, "Out of Moves!", 160, true, false},
      {2, GAMEOVER_REASON::TIMEBOMB, "Bomb Exploded!", 190, true, false},
      {0, GAMEOVER_REASON::TIMER, "", 120, false, true},
      {0, GAMEOVER_REASON::NO_MORE_TO_MATCH, "No More to Match!", 120, false, false},
      {3, GAMEOVER_REASON::MOVE, "Out of Moves!", 190, true, false},   // past the table: the last price
      {-1, GAMEOVER_REASON::MOVE, "Out of Moves!", 120, true, false},  // a broken count: the first
  };
  UseVideo();
  Start();
  for (const AttemptCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.continues) + " continues, " + c.title);
    gm->ContinueCount = c.continues;
    gm->GameoverReason = c.reason;
    // Taking the sounds empties the record, so the comparison after opening sees only what the
    // opening played.
    TakeSounds();
    Open(kContinue, level);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"popup", "game_over"}));
    EXPECT_EQ(TextOf(kContinue, "slide/form/title"), c.title);
    // The price is filled in even when its group is hidden, as in the first case, so it can be
    // read in every row.
    EXPECT_EQ(TextOf(kContinue, "slide/form/normalGameButtons/continueCoin/price"), std::to_string(c.price));
    EXPECT_EQ(Normal(), c.normal);
    EXPECT_EQ(WithVideo(), c.withVideo);
    Back();
    Settle();
    EXPECT_EQ(Result(), CONTINUE_RESULT::CLOSE);
  }
  // Of all the rows only TIMER has no title of its own; it leaves the text empty and logs this
  // once.
  EXPECT_EQ(log->Count(rt::LogType::Log, "Unknown GameOver Reason"), 1);
}

TEST_F(ContinueTest, PayingFromFiveHundredLeavesThreeHundredEightySavedAndRecordsFiveMoves) {
  SetWallet({{"coin", 500}});
  Start();
  Open(kContinue, level);
  EXPECT_EQ(TextOf(kContinue, "slide/form/coin"), "500");
  TakeSounds();
  Click(kContinue, "slide/form/normalGameButtons/continueCoin");
  Settle();
  EXPECT_EQ(Result(), CONTINUE_RESULT::COIN_CONTINUE);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"coin", "button_click"}));
  // The first continue costs 120, so 500 becomes 380, both in the wallet and in the saved copy.
  EXPECT_EQ(Count("coin"), 380);
  EXPECT_EQ(SavedCount("coin"), 380);
  // The last slot marks a continue paid with coins; the video continue sets the third slot
  // instead.
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{false, false, false, true}));
}

TEST_F(ContinueTest, ShortOfCoinsTheStoreOpensItsCoinsShowAndTheStarterPackFollows) {
  SetWallet({{"coin", 100}});
  rt::Prefs::SetInt("STARTER_PACK_SHOWED", 1);
  Start();
  Open(kContinue, level);
  Click(kContinue, "slide/form/normalGameButtons/continueCoin");
  Settle();
  EXPECT_EQ(store->entered, 1);
  // With 100 coins against a price of 120 nothing is taken and no result is given; the popup waits
  // beneath the store.
  EXPECT_EQ(Count("coin"), 100);
  EXPECT_EQ(closes, 0);
  Pallomir::Wallet::Gain("coin", 1200, "iap", 0);  // bought in the store
  // The label follows the wallet while the store is still on top: 100 and 1,200 make 1,300. Paying
  // 120 afterwards leaves 1,180.
  EXPECT_EQ(TextOf(kContinue, "slide/form/coin"), "1,300");
  store->Close();
  Settle();
  EXPECT_EQ(starterPack->entered, 1);
  starterPack->Close();
  Settle();
  EXPECT_TRUE(Scene::IsPopupOpen(kContinue));
  Click(kContinue, "slide/form/normalGameButtons/continueCoin");
  Settle();
  EXPECT_EQ(Result(), CONTINUE_RESULT::COIN_CONTINUE);
  EXPECT_EQ(Count("coin"), 1180);
}

TEST_F(ContinueTest, AWatchedVideoContinuesWithThreeMovesAndAFailedOneLeavesThePopupOpen) {
  // The video must be available before the popup opens, as the offer is expected to be there at
  // once.
  AdVideos* video = UseVideo();
  SetWallet({{"coin", 0}});
  Start();
  Open(kContinue, level);
  ASSERT_TRUE(WithVideo());
  EXPECT_EQ(Scene::FindRegisteredPopup(kContinue)->GetComponent<RewardVideoHandler>()->ZoneName(), "continueVideo");
  // Closed before its reward: the connection error over the popup, which stays open.
  Click(kContinue, "slide/form/bonusGameButtons/continueReward");
  // The offer goes away on the click itself, before the video has ended, so it cannot be pressed
  // twice.
  EXPECT_FALSE(WithVideo());
  video->Plays(false);
  Settle();
  EXPECT_EQ(connectionError->entered, 1);
  connectionError->Close();
  Settle();
  EXPECT_EQ(closes, 0);
  // The handler checks again 1.5 s after the failure; by then another video has loaded.
  video->Loaded();
  StepFor(1.6);
  ASSERT_TRUE(WithVideo());
  // Watched to its end.
  Click(kContinue, "slide/form/bonusGameButtons/continueReward");
  video->Plays(true);
  Settle();
  EXPECT_EQ(Result(), CONTINUE_RESULT::REWARD_CONTINUE);
  // The third slot is the video's, and the wallet stays at 0, so this continue was not paid for
  // with coins.
  EXPECT_EQ(GameManager::startItems, (std::array<bool, 4>{false, false, true, false}));
  EXPECT_EQ(Count("coin"), 0);
}

TEST_F(ContinueTest, TheOpenGoalsStandInARowTheMetOnesChecked) {
  level->isSnowGame = true;
  level->isCupcakeGame = true;
  level->numberOfCupcake = 5;
  // The level says which goals exist and the bar says what is left of them: no snow, so that goal
  // is met, and 3 of the 5 cupcakes, which is the number the popup shows.
  MakeGoalBar({{GAME_MODE::SNOW, 0, 0}, {GAME_MODE::CUPCAKE, 0, 3}});
  Start();
  Open(kContinue, level);
  auto* h = Scene::FindRegisteredPopup(kContinue)->GetComponent<ContinuePopupHandler>();
  ASSERT_EQ(h->missions.Count(), 2);
  // Two goals stand evenly on either side of the centre, 1.68 apart.
  EXPECT_NEAR(h->missions.At(0)->transform()->localPosition().x, -0.84f, 1e-4);
  EXPECT_NEAR(h->missions.At(1)->transform()->localPosition().x, 0.84f, 1e-4);
  EXPECT_NEAR(h->missions.At(1)->transform()->localScale().x, 1.2f, 1e-4);
  EXPECT_TRUE(h->missions.At(0)->IsComplete());
  EXPECT_FALSE(h->missions.At(1)->IsComplete());
  EXPECT_EQ(h->missions.At(1)->Count(), 3);
  auto shot = Shot("ContinuePopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.3f, 0.71f, 0.25f, 1.f}, {0.2f, 0.5f, 0.6f, 0.2f})) << "the green continue button";
  EXPECT_TRUE(HasColourIn(*shot, {1.f, 0.44f, 0.57f, 1.f}, {0.2f, 0.1f, 0.6f, 0.15f})) << "the pink title ribbon";
  Back();
  Settle();
  // Closing empties the row, so the next opening does not add its goals to the old ones. The
  // handler can still be read because the popup stays registered.
  EXPECT_EQ(h->missions.Count(), 0);
}

}  // namespace
