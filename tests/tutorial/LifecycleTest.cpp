// Selection of a lesson by stage, its lifecycle (marked done as it starts, closed by its end, the skip
// button, the back key or a popup closing under it) and what it leaves behind.
#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "engine/ITutorial.h"
#include "runtime/Prefs.h"
#include "app/hud/SettingButton.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "tutorial/overlay/TutorialCurtain.h"

namespace tuttest {
namespace {

class LifecycleTest : public TutorialTest {
 protected:
  // Level 1's lesson laid out: two runs of four red cookies.
  void StartLessonOne() {
    level = LayLevel({{1, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {1, 3, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}});
    Start(level.get());
    ASSERT_EQ(TutorialGate::Get().GetAvailable(1), "zkb_tutorial_1B");
    TutorialGate::Get().Activate("zkb_tutorial_1B");
  }
};

TEST_F(LifecycleTest, LessonOnePlaysThroughAndIsNeverOfferedAgain) {
  StartLessonOne();
  EXPECT_TRUE(TutorialGate::Get().IsShowing());
  EXPECT_EQ(rt::Prefs::GetInt("zkb_tutorial_1B", 0), 1) << "marked done as it starts";
  EXPECT_EQ(TutorialGate::Get().GetAvailable(1), "");
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->msg->text(), "Link matched cookies to harvest them!");
  EXPECT_TRUE(Link({{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  // Wrapped for the balloon, which one line of it would overrun.
  EXPECT_EQ(Overlay()->msg->text(), "Great! Let's try linking in other\ndirections, too!");
  EXPECT_TRUE(Link({{1, 3}, {1, 2}, {2, 2}, {3, 2}}));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->msg->text(), "Keep harvesting cookies\nuntil it completes.");
  ASSERT_NE(ShownButton("done"), nullptr);
  TapOverlay(ShownButton("done"));
  ASSERT_TRUE(WaitForClose());
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  Settle();
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
  EXPECT_EQ(gm->Moves(), 2);
}

TEST_F(LifecycleTest, SkippedTheLessonNeverReturnsAndTheBoardTakesLinksOfThreeAgain) {
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  ASSERT_NE(ShownButton("skip"), nullptr);
  TapOverlay(ShownButton("skip"));
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_EQ(TutorialGate::Get().GetAvailable(1), "");
  EXPECT_TRUE(Link({{1, 3}, {1, 2}, {2, 2}})) << "a link of three outside the lesson's cells";
}

// While a phase shows, the rest of the play screen takes no tap: the pause and store buttons, an item
// button and a link outside the lesson's cells do nothing, and the phase stays.
TEST_F(LifecycleTest, WhileAPhaseShowsTheRestOfThePlayScreenTakesNoTap) {
  Data::GameDataRecord& record = ::Root::Data()->gameData->record();
  record.HammerUnlocked = true;
  Pallomir::Wallet::Gain("hammer", 1, "test", 0.f);
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  const auto phase = Overlay()->current;
  Click(Find("PlayOverlay", "Store"));
  Click(hud->settingButton->gameObject());
  Click(items[0]);
  Settle();
  EXPECT_EQ(CurrentPopupName(), "") << "no store";
  EXPECT_FALSE(hud->settingButton->isShow) << "no pause menu";
  EXPECT_EQ(hud->Equipment(), GAME_ITEM::NONE) << "no hammer armed";
  EXPECT_FALSE(Link({{1, 3}, {1, 2}, {2, 2}})) << "a link off the lesson's cells";
  EXPECT_EQ(Overlay()->current, phase);
  EXPECT_TRUE(Link({{1, 4}, {2, 4}, {3, 4}, {4, 4}})) << "the lesson's own link still goes through";
}

// The back key on the play screen closes the lesson and nothing else; the next one is the screen's own.
TEST_F(LifecycleTest, TheBackKeyClosesTheLessonOnly) {
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  BackKey();
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_EQ(CurrentPopupName(), "");
  BackKey();
  Settle();
  EXPECT_EQ(CurrentPopupName(), "QuitPopup") << "the next back key is the play screen's own";
}

// Leaving the play screen in the middle of a phase (the play screen closes the lesson as it leaves):
// no mask, hand, outline or message stays, and the engine is out of lesson mode in that frame.
TEST_F(LifecycleTest, InterruptedInTheMiddleOfAPhaseNothingStaysBehind) {
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  auto masks = *Overlay()->current->masks;
  TutorialGate::Get().Close();
  EXPECT_FALSE(gm->Tutorial()->IsActive());
  EXPECT_TRUE(gm->Tutorial()->TutorialInOrderBlks().empty());
  Run(0.4);
  for (const auto& m : masks) EXPECT_FALSE(m);
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  EXPECT_EQ(rt::Prefs::GetInt("zkb_tutorial_1B", 0), 1) << "the interrupted lesson stays done";
  EXPECT_EQ(TutorialGate::Get().GetAvailable(1), "");
}

// A lesson closed between the player's move and the end of its turn leaves `stable` false; the next
// lesson opens on the board's real state instead, and does not wait for an end of turn that was reported
// while no lesson listened.
TEST_F(LifecycleTest, ALessonAfterOneClosedMidMoveDoesNotHang) {
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  ASSERT_TRUE(Link({{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_FALSE(Overlay()->stable);
  TutorialGate::Get().Close();  // the back key, mid-turn
  Settle();
  ASSERT_TRUE(gm->IsIdlePump() && gm->IsAllBoardStable());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(33));
  ASSERT_TRUE(TutorialGate::Get().IsShowing());
  EXPECT_TRUE(Overlay()->stable);
  EXPECT_TRUE(WaitForPhase(2.0)) << "the item lesson shows its first phase";
}

// A second lesson asked for while one shows replaces it (the play screen asks at every level start).
TEST_F(LifecycleTest, ALessonAskedForWhileAnotherShowsReplacesIt) {
  StartLessonOne();
  ASSERT_TRUE(WaitForPhase());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(33));
  ASSERT_TRUE(TutorialGate::Get().IsShowing());
  EXPECT_EQ(TutorialOverlayHandler::CurrentCond()->id, "zkb_tutorial_item_1");
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->msg->text(), "This cookie is still in the bag!");
  EXPECT_EQ(Overlay()->curtain->GetComponent<TutorialCurtain>()->HoleCount(), 1);
}

}  // namespace
}  // namespace tuttest
