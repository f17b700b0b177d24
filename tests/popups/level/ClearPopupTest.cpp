// The clear popup: the coins credited, the stars' timing and the input lock, the no-ads offer and the
// rating chain by level, the bonus level's coin flight, the pocket's coins given back after Replay, and
// the coin doubling for a video.
#include <gtest/gtest.h>

#include "app/hud/Mission.h"
#include "framework/pool/QVPool.h"
#include "framework/store/Wallet.h"
#include "popups/PopupsFixture.h"
#include "popups/level/ClearPopupButton.h"
#include "popups/level/ClearPopupHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Texture.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/Services.h"

namespace {

constexpr const char* kClear = "ClearPopup";

class ClearTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    // The tests open levels as high as 80, so the set has to reach beyond that.
    MakeLevels(90);
    analytics = std::make_shared<rt::vendor::FakeGameAnalytics>();
    rt::vendor::Services::Install(analytics);
    // Both wallet hooks share one recorder that writes entries such as coin+35:clear. It captures
    // this fixture, which is why TearDown must empty the hooks before the fixture is destroyed.
    Pallomir::WalletReports::logItemEarn = Pallomir::WalletReports::logItemBuy =
        [this](const std::string& id, int change, int, const std::string& where, float) {
          earned.push_back(id + "+" + std::to_string(change) + ":" + where);
        };
    // Level 1 is the attempt on the board and carries two goals, snow and 20 of jewel type 2. The
    // goal bar then reports none of that jewel left, which is what makes the second goal show as
    // met in the popup.
    Data::Level* l = LevelAt(1);
    l->isSnowGame = true;
    l->isGetTypesGame = true;
    l->numToGet = {0, 0, 20, 0, 0, 0};
    MakeController(l);
    MakeGoalBar({{GAME_MODE::JEWEL, 2, 0}});
  }
  void TearDown() override {
    Pallomir::WalletReports::logItemEarn = Pallomir::WalletReports::logItemBuy = nullptr;
    PopupsTest::TearDown();
  }
  // The lookup goes through the registered popup and not the open one, so it also works after
  // closing, when a test wants to see what the handler left behind.
  ClearPopupHandler* Handler() { return Scene::FindRegisteredPopup(kClear)->GetComponent<ClearPopupHandler>(); }
  // The arguments put coins before score, but ClearInfo takes the score first. Won(9, 3, 0, 45678)
  // therefore means three stars, no coins and 45,678 points.
  ClearInfo Won(int level, int stars, int coin = 0, int64_t score = 12345) { return ClearInfo{LevelAt(level), 0, stars, score, coin}; }
  // Shows the popup without waiting, so timings count from the moment it opens.
  void ShowNow(const ClearInfo& i) {
    // A failed assertion here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(Scene::ShowPopup(kClear, i, [this](const rt::Any& r) {
      result = r;
      ++closes;
    }));
  }
  // Through the stars and the buttons' fade-in, until the lock lifts.
  void UntilUnlocked() {
    for (int i = 0; i < 600; ++i) {
      // An unlocked scene is not enough, since the lock is not yet taken during the first half
      // second. The first button's collider is enabled only at the end of the fade-in, so the
      // three conditions together mean the popup is ready for a click.
      if (!Scene::IsLocked() && !Scene::IsPopupShowing() && Handler()->buttons[0]->buttonCollider->enabled()) return;
      Step();
    }
    // The wait is capped at 600 frames, so a lock that is never released fails the test instead of
    // hanging it.
    ADD_FAILURE() << "the clear popup never unlocked";
  }
  // The pocket's coins taken from the pool and not given back.
  int OccupiedCoins() {
    int n = 0;
    // Items on the pool's in-use list count only while they are also marked occupied; each such
    // coin adds one.
    for (rt::GameObject* go : QVPool::GetUsingItems("CoinItem")) n += QVPool::IsOccupied(go);
    return n;
  }
  // With no result yet, or one of another type, this gives -1, which matches none of the results
  // the tests expect.
  CLEAR_RESULT Result() { return rt::AnyOr(result, static_cast<CLEAR_RESULT>(-1)); }
  std::shared_ptr<rt::vendor::FakeGameAnalytics> analytics;
  std::vector<std::string> earned;
};

TEST_F(ClearTest, TheCoinsEarnedAreCreditedForTheClearAndSavedAndNoneWhenThereAreNone) {
  SetWallet({{"coin", 100}});
  // Emptied after the wallet is filled, so that only what the popup earns is compared.
  earned.clear();
  Start();
  Open(kClear, Won(3, 2, 35));
  // The 35 coins are in the wallet and saved as soon as the popup is open, before any button is
  // pressed, so leaving by any route cannot lose them.
  EXPECT_EQ(Count("coin"), 135);
  EXPECT_EQ(SavedCount("coin"), 135);
  EXPECT_EQ(earned, std::vector<std::string>{"coin+35:clear"});
  EXPECT_EQ(TextOf(kClear, "slide/form/title"), "LEVEL 3");
  EXPECT_EQ(TextOf(kClear, "slide/form/scoreText"), "Score : 12,345");
  int design = 0;
  // Searching backwards from position 0 can match only at the start, so this counts the texts that
  // begin with the prefix.
  for (const auto& c : analytics->Texts()) design += c.rfind("NewDesignEvent(resource:gain:coin:", 0) == 0;
  EXPECT_EQ(design, 1);
  UntilUnlocked();
  Click(kClear, "slide/form/normalGameButtons/next");
  Settle();
  EXPECT_EQ(Result(), CLEAR_RESULT::NEXT);

  // Both recorders are emptied while the wallet keeps its 135 coins, so the second clear, worth no
  // coins, must leave no trace in any of the three.
  analytics->ClearCalls();
  earned.clear();
  Open(kClear, Won(4, 1, 0));
  EXPECT_EQ(Count("coin"), 135);
  EXPECT_TRUE(earned.empty());
  EXPECT_TRUE(analytics->Texts().empty());
}

TEST_F(ClearTest, StarsFlyFromHalfASecondAndInputIsLockedFromPointFiveOneUntilTheLastButton) {
  Start();
  ShowNow(Won(5, 3));
  ClearPopupHandler* h = Handler();
  auto effectOn = [h](int i) { return h->particles[static_cast<size_t>(i)]->activeSelf(); };
  // Steps of 0.01 s let the checks fall on either side of the lock: still open at 0.50 s, taken at
  // 0.52 s.
  StepFor(0.5, 0.01);
  EXPECT_FALSE(Scene::IsLocked());
  StepFor(0.02, 0.01);
  EXPECT_TRUE(Scene::IsLocked());
  StepFor(0.27, 0.01);  // 0.79 s
  EXPECT_FALSE(effectOn(0));
  StepFor(0.02, 0.01);  // 0.81 s: the first star has landed (0.3 s each for three)
  EXPECT_TRUE(effectOn(0));
  EXPECT_FALSE(effectOn(1));
  // Now at 1.11 s: the stars start at 0.5 s and follow one another every 0.3 s, so they land at
  // 0.8, 1.1 and 1.4 s.
  StepFor(0.3, 0.01);
  EXPECT_TRUE(effectOn(1));
  StepFor(0.3, 0.01);  // 1.41 s
  EXPECT_TRUE(effectOn(2));
  EXPECT_NEAR(h->stars[2]->transform()->localPosition().y, 0.f, 1e-3);
  // Three buttons of the shown group fade in 0.2 s apart; the lock lifts after the last.
  EXPECT_FALSE(h->buttons[0]->buttonCollider->enabled());
  // Three fades of 0.2 s after the last landing at 1.4 s end at about 2.0 s. The checks stand on
  // either side, locked at 1.96 s and free at 2.06 s.
  StepFor(0.55, 0.01);
  EXPECT_TRUE(Scene::IsLocked());
  StepFor(0.1, 0.01);
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_TRUE(h->buttons[0]->buttonCollider->enabled());
  std::vector<std::string> stars;
  for (const auto& s : sounds)
    if (s.clip.rfind("star_achieved_", 0) == 0) stars.push_back(s.clip);
  EXPECT_EQ(stars, (std::vector<std::string>{"star_achieved_1", "star_achieved_2", "star_achieved_3"}));

  Back();
  // The first popup has to finish closing before it is shown again. The second showing also proves
  // the reset: the first star's effect, on before, must be off again until that star lands.
  Settle();
  ShowNow(Won(6, 1));
  StepFor(0.99, 0.01);
  EXPECT_FALSE(effectOn(0));
  StepFor(0.02, 0.01);  // one star takes 0.5 s
  EXPECT_TRUE(effectOn(0));
  EXPECT_FALSE(h->stars[1]->gameObject()->activeSelf());
}

TEST_F(ClearTest, TheNoAdsOfferComesAtMultiplesOfTenFromTwentyAndNeverToAnAdfreeHolder) {
  struct Case {
    int level;
    bool adfree, shown;
  };
  // 20 and 70 qualify, 25 is no multiple of ten, 10 is below the starting level, and 30 would
  // qualify but the player already holds adfree.
  const Case cases[] = {{20, false, true}, {25, false, false}, {10, false, false}, {70, false, true}, {30, true, false}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The wallet is set anew for each case so that one case's adfree does not carry into the next.
    SetWallet({{"adfree", c.adfree ? 1 : 0}});
    Open(kClear, Won(c.level, 2));
    EXPECT_EQ(Active(kClear, "slide/form/adfreeBanner"), c.shown);
    UntilUnlocked();
    Click(kClear, "slide/form/close");
    Settle();
  }
}

TEST_F(ClearTest, AFailedNoAdsPurchaseOnlyUnlocksAndABoughtOneHidesTheOffer) {
  std::vector<std::string> asked;
  std::string answer = "UserCancelled";
  earned.clear();
  // This stands in for the billing call and answers before it returns. The lock must already be
  // held while the purchase is asked for, and must be gone again once the click has been handled.
  // The answer is captured by reference, so the test can switch it between clicks.
  ClearPopupHandler::SetAskForBuy([&](const std::string& priceId, bool consumable, std::function<void(const std::string&)> done) {
    asked.push_back(priceId + (consumable ? ":consumable" : ":durable"));
    EXPECT_TRUE(Scene::IsLocked());
    done(answer);
  });
  Start();
  Open(kClear, Won(20, 3));
  UntilUnlocked();
  Click(kClear, "slide/form/adfreeBanner");
  EXPECT_EQ(asked, std::vector<std::string>{"com.nibbleton.adfree:durable"});
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_TRUE(Active(kClear, "slide/form/adfreeBanner"));
  EXPECT_EQ(Count("adfree"), 0);
  answer = "success";
  // The same banner is pressed a second time, which works only because the failed attempt left it
  // in place and released the lock.
  Click(kClear, "slide/form/adfreeBanner");
  EXPECT_FALSE(Active(kClear, "slide/form/adfreeBanner"));
  EXPECT_EQ(Count("adfree"), 1);
  EXPECT_EQ(SavedCount("adfree"), 1);
  // The clear itself was worth no coins and the cancelled attempt recorded nothing, so the
  // purchase is the single entry.
  EXPECT_EQ(earned, std::vector<std::string>{"adfree+1:iap"});
}

TEST_F(ClearTest, TheRatingChainAsksAtThirtyFortySixtyNotAtFiftyOrEighty) {
  StandInPopup* fun = AddStandIn("HavingFunPopup");
  StandInPopup* rate = AddStandIn("RatePopup");
  StandInPopup* feedback = AddStandIn("GiveUsFeedbackPopup");
  Start();
  std::vector<int> asked;
  for (int level : {30, 40, 50, 60, 80}) {
    int before = fun->entered;
    Open(kClear, Won(level, 3));
    UntilUnlocked();
    Settle();
    if (fun->entered > before) {
      asked.push_back(level);
      fun->Close(false);  // not having fun: the feedback prompt follows
      Settle();
      EXPECT_TRUE(Scene::IsPopupOpen("GiveUsFeedbackPopup"));
      feedback->Close();
      Settle();
    }
    // The clear popup is still open beneath the prompts and has to be closed before the next level
    // can show it again.
    Click(kClear, "slide/form/close");
    Settle();
  }
  EXPECT_EQ(asked, (std::vector<int>{30, 40, 60}));
  EXPECT_EQ(rt::Prefs::GetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY), 3);

  // A player who rated is never asked again.
  rt::Prefs::SetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY, 0);
  Open(kClear, Won(30, 3));
  UntilUnlocked();
  Settle();
  ASSERT_EQ(fun->entered, 4);
  fun->Close(true);
  Settle();
  ASSERT_EQ(rate->entered, 1);
  rate->Close(true);
  Settle();
  EXPECT_EQ(rt::Prefs::GetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY), 3);
  Click(kClear, "slide/form/close");
  Settle();
  Open(kClear, Won(40, 3));
  UntilUnlocked();
  Settle();
  EXPECT_EQ(fun->entered, 4);
}

TEST_F(ClearTest, ReplayOnABonusLevelClosesAtOnceAndItsCoinsGoBackToThePool) {
  for (int l : {7, 8, 9}) LevelAt(l)->isBonusGame = true;
  Start();
  for (int l : {7, 8, 9}) {
    SCOPED_TRACE(l);
    Open(kClear, Won(l, 3, 40));
    // Forty coins put four coin items in the pocket. Repeating this over three levels exposes a
    // leak, since coins not given back would make the next count higher than four.
    EXPECT_EQ(OccupiedCoins(), 4);
    UntilUnlocked();
    Click(kClear, "slide/form/normalGameButtons/replay");
    Step();
    // One frame after the click the popup may be closing or already gone; either shows that it did
    // not wait for a flight.
    EXPECT_TRUE(Scene::IsPopupClosing() || !Scene::IsPopupOpen(kClear)) << "no coin flight on Replay";
    Settle();
    EXPECT_EQ(Result(), CLEAR_RESULT::REPLAY);
    EXPECT_EQ(OccupiedCoins(), 0);
    // The handler must forget its coins as well as return them, because the pool may hand the same
    // objects out again.
    EXPECT_TRUE(Handler()->coinItems.empty());
  }
}

TEST_F(ClearTest, NextOnABonusLevelFliesTheCoinsCountsThemUpAndClosesAboutTwoSecondsLater) {
  LevelAt(12)->isBonusGame = true;
  SetWallet({{"coin", 1000}});
  Start();
  // The wallet is credited on opening, but the label is held at the old total until the coins
  // arrive, so it reads 1,000 first and 1,250 after the flight.
  Open(kClear, Won(12, 2, 250));
  EXPECT_TRUE(Active(kClear, "slide/form/coinPocket"));
  EXPECT_FALSE(Active(kClear, "slide/form/character"));
  EXPECT_EQ(TextOf(kClear, "slide/form/myCoin/myCoinText"), "1,000");  // the total before these coins fly in
  EXPECT_EQ(TextOf(kClear, "slide/form/coinPocket/earned/coinText"), "250");
  UntilUnlocked();
  auto shot = Shot("ClearPopupBonus");
  // More than forty colours rules out a blank or barely drawn picture before a particular colour
  // is looked for.
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.79f, 0.54f, 0.29f, 1.f}, {0.f, 0.3f, 0.5f, 0.25f})) << "the coin pocket";
  Click(kClear, "slide/form/normalGameButtons/next");
  // By 1.7 s the flight is over and the label has its new total, yet no result has been given; the
  // close follows within the next 0.2 s and the settling.
  StepFor(1.7);
  EXPECT_TRUE(Scene::IsPopupOpen(kClear));
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(OccupiedCoins(), 0);  // every coin has landed
  EXPECT_EQ(TextOf(kClear, "slide/form/myCoin/myCoinText"), "1,250");
  StepFor(0.2);
  Settle();
  EXPECT_EQ(Result(), CLEAR_RESULT::NEXT);
  EXPECT_EQ(Count("coin"), 1250);
}

TEST_F(ClearTest, ABonusLevelDoublesItsCoinsForAWatchedVideo) {
  AdVideos* video = UseVideo();
  LevelAt(16)->isBonusGame = true;
  SetWallet({{"coin", 0}});
  earned.clear();
  Start();
  Open(kClear, Won(16, 3, 60));
  EXPECT_TRUE(Active(kClear, "slide/form/bonusGameButtons"));
  EXPECT_FALSE(Active(kClear, "slide/form/normalGameButtons"));
  UntilUnlocked();
  Click(kClear, "slide/form/bonusGameButtons/rewardVideo");
  video->Plays(true);
  StepFor(0.6);
  EXPECT_EQ(Count("coin"), 120);
  EXPECT_EQ(SavedCount("coin"), 120);
  // The clear's 60 coins were credited on opening. The video adds a second 60 under its own
  // reason, so reports can tell the two apart.
  EXPECT_EQ(earned, (std::vector<std::string>{"coin+60:clear", "coin+60:double_coin"}));
  EXPECT_EQ(TextOf(kClear, "slide/form/coinPocket/earned/coinText"), "120");
  // The ordinary buttons take the place of the video offer, so the player still has a way on.
  EXPECT_TRUE(Active(kClear, "slide/form/normalGameButtons"));
  StepFor(2.0);  // doubled once: the offer does not come back
  EXPECT_FALSE(Active(kClear, "slide/form/bonusGameButtons"));
}

TEST_F(ClearTest, AnOrdinaryLevelShowsItsStarsScoreAndGoalsMet) {
  Start();
  Open(kClear, Won(9, 3, 0, 45678));
  UntilUnlocked();
  ClearPopupHandler* h = Handler();
  ASSERT_EQ(h->missions.Count(), 2);
  EXPECT_NEAR(h->missions.At(0)->transform()->localPosition().x, -0.77f, 1e-4);
  // A met goal shows its tick in place of the number, so exactly one of the two is active.
  EXPECT_TRUE(h->missions.At(1)->completeIcon->gameObject()->activeSelf());
  EXPECT_FALSE(h->missions.At(1)->label->gameObject()->activeSelf());
  EXPECT_FALSE(Active(kClear, "slide/form/myCoin"));
  auto shot = Shot("ClearPopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.96f, 0.77f, 0.26f, 1.f}, {0.6f, 0.15f, 0.3f, 0.15f})) << "the third star landed";
  EXPECT_TRUE(HasColourIn(*shot, {0.3f, 0.71f, 0.25f, 1.f}, {0.5f, 0.75f, 0.5f, 0.15f})) << "the green next button";
}

TEST_F(ClearTest, AParameterOfTheWrongTypeIsReportedAndThePopupStillCloses) {
  Start();
  // A plain number is passed where a ClearInfo is expected. The popup has to get through to its
  // unlocked state even so, or the player would be left with no button to press.
  Open(kClear, 3);
  EXPECT_EQ(Asserted("ClearPopupHandler.OnEnterPopup : Param is wrong."), 1);
  UntilUnlocked();
  Click(kClear, "slide/form/close");
  Settle();
  EXPECT_EQ(Result(), CLEAR_RESULT::CLOSE);
  EXPECT_FALSE(Scene::IsLocked());
}

}  // namespace
