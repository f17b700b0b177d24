// The ready popup: what it shows of the level, the boosters it takes and records on Play and for the
// video (never a booster the wallet did not give, never twice, none lost when the video fails), the free
// bomb of the retry video, buying an empty booster, the booster lessons and the back key.
#include <gtest/gtest.h>

#include "app/records/TutorialGate.h"
#include "engine/GameManager.h"
#include "framework/store/Wallet.h"
#include "popups/PopupsFixture.h"
#include "popups/common/PopupToggle.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "popups/ready/ReadyRewards.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/vendor/Services.h"
#include "runtime/testing/Fakes.h"

namespace {

// Opens the ready popup for a level, switches boosters on, leaves through Play, the video or a
// close, and checks what the wallet lost and what GameManager::startItems received. Switching a
// booster on spends nothing: it is taken when Play or the video button is pressed, and given back
// if the video fails. Booster 0 is score, 1 is bomb and 2 is move, in the popup's paths, its
// toggles and the start items alike. A fake tutorial gate and a fake analytics service record the
// calls made to them, and levels, wallet and gate are prepared before the popup is opened.
constexpr const char* kReady = "PlayReadyPopup";
using Flags = std::array<bool, 4>;

// The tutorial overlay as the ready popup asks it.
struct FakeGate : ITutorialGate {
  // Calls are kept as text in the order they arrive, with their arguments, so a test can compare
  // the whole sequence at once.
  std::vector<std::string> calls;
  bool showing = false;
  std::string GetAvailable(int stage) override {
    calls.push_back("GetAvailable(" + std::to_string(stage) + ")");
    // The booster lessons are asked for with negative stages, so the sign is turned: -1 gives
    // "lesson1".
    return "lesson" + std::to_string(-stage);
  }
  void Activate(const std::string& id) override {
    calls.push_back("Activate(" + id + ")");
    // While this is set the back key belongs to the lesson: it closes the lesson and leaves the
    // popup open.
    showing = true;
  }
  // Only z is recorded, cut to a whole number, which is enough to tell where the camera was put.
  void SetCamPos(rt::Vector3 p) override { calls.push_back("SetCamPos(" + std::to_string(static_cast<int>(p.z)) + ")"); }
  bool IsShowing() const override { return showing; }
  void Close() override {
    calls.push_back("Close");
    showing = false;
  }
};

class ReadyTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    level = MakeLevels(30);
    auto& r = tree->gameData->record();
    // All three boosters are unlocked here; the test of a locked one switches its flag back before
    // opening the popup.
    r.ScoreUnlocked = r.BombUnlocked = r.MoveUnlocked = true;
    // Static state that outlives a test, so flags set by an earlier one must not be read as this
    // test's result.
    GameManager::EquipItems(false, false, false, false);
    analytics = std::make_shared<rt::vendor::FakeGameAnalytics>();
    // Installed before any popup opens, so every booster use in a test is recorded by the fake.
    rt::vendor::Services::Install(analytics);
    connectionError = AddStandIn("ConnectionErrorPopup");
  }
  // The popup must be registered, since the pointer is not checked. The handler belongs to the
  // registered popup and stays the same when it is shown again.
  PlayReadyPopupHandler* Handler() { return Scene::FindRegisteredPopup(kReady)->GetComponent<PlayReadyPopupHandler>(); }
  std::string Booster(int i) { return "slide/form/booster" + std::to_string(i) + "/Item"; }
  bool On(int i) { return Handler()->boosters[static_cast<size_t>(i)]->isOn(); }
  // -1 is none of the expected results, so a popup that has not closed, or closed without a
  // result, cannot match by chance.
  READY_RESULT Result() { return rt::AnyOr(result, static_cast<READY_RESULT>(-1)); }
  int DesignEvents(const std::string& prefix) {
    int n = 0;
    for (const auto& c : analytics->Texts())
      if (c.rfind("NewDesignEvent(" + prefix, 0) == 0) ++n;
    return n;
  }
  Data::Level* level = nullptr;
  std::shared_ptr<rt::vendor::FakeGameAnalytics> analytics;
  StandInPopup* connectionError = nullptr;
};

TEST_F(ReadyTest, ShowsTheLevelItsBestStarsItsGoalsAndTheBoostersOff) {
  Data::Level* l = LevelAt(14);
  l->record().Grade = 2;
  l->isClearBlockerGame = true;
  // Counts by blocker kind. The zero in the middle is skipped, so kinds 0 and 2 take the first two
  // goal places and the third place stays hidden.
  l->blockers = {4, 0, 6};
  SetWallet({{"score", 2}, {"bomb", 0}, {"move", 5}});
  Start();
  Open(kReady, l);
  PlayReadyPopupHandler* h = Handler();
  EXPECT_EQ(TextOf(kReady, "slide/form/title"), "LEVEL 14");
  EXPECT_TRUE(h->stars[0]->activeSelf());
  EXPECT_TRUE(h->stars[1]->activeSelf());
  EXPECT_FALSE(h->stars[2]->activeSelf());
  ASSERT_TRUE(h->missions[0]->activeSelf() && h->missions[1]->activeSelf());
  EXPECT_FALSE(h->missions[2]->activeSelf());
  EXPECT_EQ(h->missionIcons[0]->CurrentSprite()->name, "blocker_0");
  EXPECT_EQ(h->missionIcons[1]->CurrentSprite()->name, "blocker_2");
  // The blocker icon is scaled down twice: 0.62 times 0.8 gives 0.496.
  EXPECT_NEAR(h->missionIcons[0]->transform()->localScale().x, 0.62f * 0.8f, 1e-4);
  // Two goals are centred on zero at a pitch of 1.6, so they stand at -0.8 and 0.8.
  EXPECT_NEAR(h->missions[0]->transform()->localPosition().x, -0.8f, 1e-4);
  EXPECT_NEAR(h->missions[1]->transform()->localPosition().x, 0.8f, 1e-4);
  EXPECT_EQ(TextOf(h->missionTexts[1]->gameObject()), "6");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(On(i));
  EXPECT_EQ(TextOf(kReady, Booster(0) + "/countBG/countText"), "2");
  // An empty booster shows a plus on a green circle, which leads to buying; one in stock shows its
  // count on a blue circle.
  EXPECT_TRUE(Active(kReady, Booster(1) + "/countBG/plus"));
  EXPECT_EQ(Find(kReady, Booster(1) + "/countBG")->GetComponent<rt::tk::Sprite>()->CurrentSprite()->name, "btn_circle_green");
  EXPECT_EQ(Find(kReady, Booster(0) + "/countBG")->GetComponent<rt::tk::Sprite>()->CurrentSprite()->name, "btn_circle_blue");
  EXPECT_TRUE(Active(kReady, "slide/form/normalBtnRoot"));
  EXPECT_FALSE(Active(kReady, "slide/form/rewardBtnRoot"));

  Back();
  Settle();
  Data::Level* bonus = LevelAt(15);
  bonus->isBonusGame = true;
  Open(kReady, bonus);
  // The popup is used again for another level, so the blocker's icon must be replaced, and the
  // count hidden since a bonus level shows only the coins.
  EXPECT_EQ(h->missionIcons[0]->CurrentSprite()->name, "coins");
  EXPECT_FALSE(h->missionTexts[0]->gameObject()->activeSelf());
}

TEST_F(ReadyTest, PlayWithScoreAndMoveSpendsBothAndRecordsThem) {
  SetWallet({{"score", 1}, {"bomb", 4}, {"move", 2}});
  Start();
  Open(kReady, level);
  TakeSounds();
  Click(kReady, Booster(0));
  Click(kReady, Booster(2));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"button_click", "button_click"}));
  // A booster that is switched on hides its count badge.
  EXPECT_FALSE(Active(kReady, Booster(0) + "/countBG"));
  EXPECT_TRUE(On(0) && On(2) && !On(1));
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  EXPECT_EQ(Result(), READY_RESULT::PLAY);
  // The two chosen boosters and no other; the bomb stays off although the wallet holds four.
  EXPECT_EQ(GameManager::startItems, (Flags{true, false, true, false}));
  EXPECT_EQ(Count("score"), 0);
  // 2 - 1 leaves 1, the untouched bombs stay at 4, and the saved copy below shows that the
  // spending was written.
  EXPECT_EQ(Count("move"), 1);
  EXPECT_EQ(Count("bomb"), 4);
  EXPECT_EQ(SavedCount("move"), 1);
  EXPECT_EQ(DesignEvents("resource:use:score:"), 1);
  EXPECT_EQ(DesignEvents("resource:use:move:"), 1);
}

TEST_F(ReadyTest, ABoosterTheWalletNoLongerHoldsIsNotEquipped) {
  SetWallet({{"score", 1}, {"bomb", 1}});
  Start();
  Open(kReady, level);
  Click(kReady, Booster(0));
  Click(kReady, Booster(1));
  // Both toggles are already on when the last score booster goes, so Play must rely on what the
  // wallet really gives and not on the toggle.
  Pallomir::Wallet::Use("score", 1, "", 0);  // spent elsewhere meanwhile
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  EXPECT_EQ(GameManager::startItems, (Flags{false, true, false, false}));
  // No use is reported for a booster that could not be taken, while the bomb is still taken: 1 - 1
  // is 0.
  EXPECT_EQ(DesignEvents("resource:use:score:"), 0);
  EXPECT_EQ(Count("bomb"), 0);
}

TEST_F(ReadyTest, TheVideoTakesWhatItEquipsGivesItBackWhenItFailsAndNeverTakesTwice) {
  AdVideos* video = UseVideo();
  // The losses in a row are set before opening; with a video loaded as well, the popup shows its
  // reward buttons.
  level->StraightFailCount(2);
  SetWallet({{"score", 3}, {"move", 3}});
  Start();
  Open(kReady, level);
  ASSERT_TRUE(Active(kReady, "slide/form/rewardBtnRoot"));
  Click(kReady, Booster(0));
  Click(kReady, Booster(2));
  // Closed before its reward: both given back, the toggles as they were.
  Click(kReady, "slide/form/rewardBtnRoot/rewardVideo");
  // Taken at the press, before the video has played: 3 - 1 is 2 for each. The screen stays locked
  // until the video is over.
  EXPECT_EQ(Count("score"), 2);
  EXPECT_EQ(Count("move"), 2);
  EXPECT_TRUE(Scene::IsLocked());
  video->Plays(false);
  Settle();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(connectionError->entered, 1);
  connectionError->Close();
  Settle();
  // Both counts are back at 3, in the live wallet and in the saved copy, so quitting the game now
  // would not lose the boosters.
  EXPECT_EQ(Count("score"), 3);
  EXPECT_EQ(Count("move"), 3);
  EXPECT_EQ(SavedCount("score"), 3);
  // The toggles keep the player's choice, so the next try takes the same boosters again.
  EXPECT_TRUE(On(0) && On(2));
  EXPECT_EQ(TextOf(kReady, Booster(0) + "/countBG/countText"), "3");
  // Watched to the end: each booster taken once, the move included, plus the free one.
  video->Loaded();
  StepFor(1.6);  // the video handler checks again and offers a new free booster
  ASSERT_TRUE(Active(kReady, "slide/form/rewardBtnRoot"));
  // Read only after the wait, because the new check may choose another free booster than the first
  // one.
  BOOSTER_ITEM_TYPE free = Handler()->rewardItem;
  EXPECT_EQ(Handler()->rewardItemIcon->CurrentSprite()->name, free == BOOSTER_ITEM_TYPE::BOMB ? "item_bomb" : "item_heart");
  Click(kReady, "slide/form/rewardBtnRoot/rewardVideo");
  video->Plays(true);
  Settle();
  EXPECT_EQ(Result(), READY_RESULT::PLAY);
  // 3 - 1 is 2 again: the failed try left no second charge. If the free booster is the score one,
  // its flag is on already, so only the bomb's flag depends on the choice.
  EXPECT_EQ(Count("score"), 2);
  EXPECT_EQ(Count("move"), 2);
  EXPECT_EQ(GameManager::startItems, (Flags{true, free == BOOSTER_ITEM_TYPE::BOMB, true, false}));
}

TEST_F(ReadyTest, TheRetryVideosBombReachesTheLevelWhateverTheToggles) {
  SetWallet({{"bomb", 2}});
  // Stands for a watched retry video: the grant waits until Play is pressed, outlives the popup's
  // opening, and needs no toggle.
  ReadyRewards::GrantBomb();
  Start();
  Open(kReady, level);
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  EXPECT_EQ(GameManager::startItems, (Flags{false, true, false, false}));
  // Used up by Play, so the level after this one does not get a bomb again.
  EXPECT_FALSE(ReadyRewards::PendingBomb());
  // With the bomb toggle on as well, the free bomb is the one used: the wallet keeps its own.
  ReadyRewards::GrantBomb();
  Open(kReady, level);
  Click(kReady, Booster(1));
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  EXPECT_EQ(GameManager::startItems, (Flags{false, true, false, false}));
  // Still 2, although the bomb toggle was on: a pending free bomb takes the place of one from the
  // wallet.
  EXPECT_EQ(Count("bomb"), 2);
}

TEST_F(ReadyTest, AnEmptyBoosterOpensTheBuyPopupAndBuyingSwitchesItOn) {
  // Just the price of one purchase of bombs, so the store is not needed and the coins end at 0.
  SetWallet({{"coin", 90}, {"bomb", 0}});
  Start();
  Open(kReady, level);
  Click(kReady, Booster(1));
  Settle();
  ASSERT_TRUE(Scene::IsPopupOpen("BuyPopup"));
  // The press on an empty booster leads to the buy popup and leaves the toggle off; only a
  // purchase switches it on.
  EXPECT_FALSE(On(1));
  Click("BuyPopup", "slide/form/buy");
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("BuyPopup"));
  EXPECT_TRUE(On(1));
  EXPECT_FALSE(Active(kReady, Booster(1) + "/countBG"));
  // The text is kept up to date although its badge is hidden, so it is right if the booster is
  // switched off again.
  EXPECT_EQ(TextOf(kReady, Booster(1) + "/countBG/countText"), "3");
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  // Three were bought and Play took one: 3 - 1 is 2.
  EXPECT_EQ(Count("bomb"), 2);
  EXPECT_EQ(Count("coin"), 0);
  EXPECT_EQ(GameManager::startItems, (Flags{false, true, false, false}));
}

TEST_F(ReadyTest, ALockedBoosterShowsItsCoverAndTakesNoPress) {
  // Changed before the popup is opened, while the wallet does hold the booster: the lock alone
  // must keep it out.
  tree->gameData->record().MoveUnlocked = false;
  SetWallet({{"move", 5}});
  Start();
  Open(kReady, level);
  EXPECT_TRUE(Active(kReady, "slide/form/booster2/locked"));
  EXPECT_FALSE(Active(kReady, Booster(2)));
  // The press goes to the cover, the part the player sees in place of the hidden toggle.
  Click(Find(kReady, "slide/form/booster2/locked"));
  Click(kReady, "slide/form/normalBtnRoot/play");
  Settle();
  EXPECT_EQ(GameManager::startItems, (Flags{false, false, false, false}));
  EXPECT_EQ(Count("move"), 5);
}

TEST_F(ReadyTest, LevelsFourteenAndTwentyFiveStartTheirLessonAndTheBackKeyClosesOnlyTheLesson) {
  auto gate = std::make_shared<FakeGate>();
  TutorialGate::Set(gate);
  Start();
  // The level just before the first lesson: even a full second brings no call to the gate.
  Open(kReady, LevelAt(13));
  StepFor(1.0);
  EXPECT_TRUE(gate->calls.empty());
  Back();
  Settle();
  // ShowPopup is used because Open runs until the popup has been shown, which would use up part of
  // the wait measured here.
  ASSERT_TRUE(Scene::ShowPopup(kReady, LevelAt(14), [this](const rt::Any& r) { result = r; }));
  StepFor(0.65);
  EXPECT_TRUE(gate->calls.empty());
  // Nothing after 0.65 seconds but a lesson by 0.75, which fixes the wait between the two.
  StepFor(0.1);
  // The camera is placed first, then the lesson is asked for, and only then started with the id
  // that came back.
  EXPECT_EQ(gate->calls, (std::vector<std::string>{"SetCamPos(-100)", "GetAvailable(-1)", "Activate(lesson1)"}));
  Back();
  Settle();
  // The first back key is spent on the lesson; the popup stays and needs a second one to close.
  EXPECT_TRUE(Scene::IsPopupOpen(kReady));
  EXPECT_EQ(gate->calls.back(), "Close");
  Back();
  Settle();
  EXPECT_EQ(Result(), READY_RESULT::CLOSE);
  gate->calls.clear();
  Open(kReady, LevelAt(25));
  StepFor(0.8);
  // Index 0 is the camera call, so index 1 is the question, now for the second lesson.
  EXPECT_EQ(gate->calls.at(1), "GetAvailable(-2)");
}

// A popup opened over the ready popup during the lesson's wait (the world map's daily gift): the lesson
// waits until the ready popup is on top again, rather than start over a popup without its toggles.
TEST_F(ReadyTest, ABoosterLessonWaitsWhileAnotherPopupCoversTheReadyPopup) {
  auto gate = std::make_shared<FakeGate>();
  TutorialGate::Set(gate);
  AddStandIn("DailyGiftStandIn");
  Start();
  ASSERT_TRUE(Scene::ShowPopup(kReady, LevelAt(25)));
  // Well inside the lesson's wait, so the other popup arrives before the lesson has started.
  StepFor(0.3);
  ASSERT_TRUE(gate->calls.empty());
  ASSERT_TRUE(Scene::ShowPopup("DailyGiftStandIn"));
  // Far beyond the whole wait, so a lesson that looked only at the time would have started by now.
  StepFor(1.5);
  EXPECT_TRUE(gate->calls.empty()) << "nothing while covered";
  Scene::ClosePopup("DailyGiftStandIn");
  Settle();
  StepFor(0.1);
  // The full sequence appears exactly once: the lesson was put off, neither dropped nor started
  // twice.
  EXPECT_EQ(gate->calls, (std::vector<std::string>{"SetCamPos(-100)", "GetAvailable(-2)", "Activate(lesson2)"}));
}

TEST_F(ReadyTest, TheBackKeyDoesNothingWhileAVideoIsAwaited) {
  AdVideos* video = UseVideo();
  level->StraightFailCount(1);
  Start();
  Open(kReady, level);
  Click(kReady, "slide/form/rewardBtnRoot/rewardVideo");
  Scene::OnAndroidEscape();  // the lock keeps the key away; ask the popup itself as a stray message would
  // Calls the scene's own escape as well, so the popup has to refuse the key by itself. Closing
  // here would lose the reward of the video still awaited.
  Scene::Escape();
  Settle();
  EXPECT_TRUE(Scene::IsPopupOpen(kReady));
  // The refused keys have not disturbed the video: it can still end and start the level.
  video->Plays(true);
  Settle();
  EXPECT_EQ(Result(), READY_RESULT::PLAY);
}

TEST_F(ReadyTest, AParameterOfTheWrongTypeIsReportedAndThePopupStillCloses) {
  Start();
  // A string carries no level, so there are no goals to arrange; that is reported once and the
  // close button still gives a result.
  Open(kReady, std::string("level 3"));
  EXPECT_EQ(Asserted("PlayReadyPopupHandler.ArrangeMission : Level is null."), 1);
  Click(kReady, "slide/form/close");
  Settle();
  EXPECT_EQ(Result(), READY_RESULT::CLOSE);
}

TEST_F(ReadyTest, TheReadyPopupReadsAsTheGatewayToALevel) {
  UseVideo();
  Data::Level* l = LevelAt(14);
  l->record().Grade = 1;
  l->StraightFailCount(1);
  l->isCupcakeGame = true;
  // With the two counts set below, the level has three goals: 12 cupcakes, 15 of type 1 and 9 of
  // type 4.
  l->numberOfCupcake = 12;
  l->isGetTypesGame = true;
  l->numToGet = {0, 15, 0, 0, 9, 0};
  SetWallet({{"score", 2}, {"bomb", 0}, {"move", 1}});
  Start();
  Open(kReady, l);
  // Switches on a booster in stock, so the picture contains the green ring looked for below.
  Click(kReady, Booster(0));
  auto shot = Shot("PlayReadyPopup");
  EXPECT_GT(DistinctColours(*shot), 50);
  EXPECT_TRUE(HasColourIn(*shot, {0.96f, 0.77f, 0.26f, 1.f}, {0.2f, 0.15f, 0.3f, 0.1f})) << "the gold star";
  EXPECT_TRUE(HasColourIn(*shot, {0.3f, 0.71f, 0.25f, 1.f}, {0.1f, 0.5f, 0.3f, 0.2f})) << "the green ring of the booster on";
  EXPECT_TRUE(HasColourIn(*shot, {0.61f, 0.35f, 0.84f, 1.f}, {0.5f, 0.75f, 0.5f, 0.2f})) << "the purple video button";
}

}  // namespace
