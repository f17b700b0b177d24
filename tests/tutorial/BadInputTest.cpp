// Script tables that do not fit the board or the scene: each fault is logged once, and the phase shows
// without the entry or the lesson closes; never a crash, never a board that no longer takes input.
#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "engine/ITutorial.h"
#include "pieces/NormalPiece.h"
#include "runtime/Prefs.h"
#include "runtime/physics/PointerEvents.h"

namespace tuttest {
namespace {

using namespace TutorialScript;

class BadInputTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    level = LayLevel({{2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {2, 3, 1}, {3, 3, 1}, {4, 3, 1}});
    Start(level.get());
  }
  void RunLesson(std::vector<Step> steps) {
    ScriptRegistry::Add({"bad_lesson", std::move(steps)});
    TutorialGate::Get().GetAvailable(900);
    TutorialOverlayHandler::AddNewCondition("bad_lesson", 900, true, false);
    TutorialGate::Get().Activate("bad_lesson");
  }
  // The board takes a link of three again once no lesson shows.
  void ExpectInputBack() {
    EXPECT_FALSE(gm->Tutorial()->IsActive());
    EXPECT_NE(rt::PointerEvents::camera(), Overlay()->cam) << "the touches go to the board again";
    for (int x = 2; x <= 4; ++x) gm->Item(x, 3)->ResetPiece(gm->GetPieceType<NormalPiece>(), 1, -1);
    EXPECT_TRUE(Link({{2, 3}, {3, 3}, {4, 3}}));
  }
};

TEST_F(BadInputTest, ACellOffTheBoardIsLoggedAndTheShowPhaseShowsWithoutIt) {
  RunLesson({Cells(SN(0, 4), {2, 4, 9, 4, 3, 4, -1, 0}, kNoMovable, 0, 0, Then::Look, "two off the board", 3)});
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->current->masks->size(), 2u);
  EXPECT_EQ(Warned("cell [9,4] is off the board"), 1);
  EXPECT_EQ(Warned("cell [-1,0] is off the board"), 1);
  TapOverlay(ShownButton("next"));
  EXPECT_TRUE(WaitForClose());
  ExpectInputBack();
}

TEST_F(BadInputTest, ALinkThatCannotBeTheOneAskedForClosesTheLesson) {
  struct Case {
    const char* what;
    Step step;
    const char* logged;
  };
  for (const Case& c : {Case{"index past the list", Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, std::vector<int>{0, 1, 3}, 0, 1, Then::None, "past", 3),
                             "a movable index past its cell list"},
                        Case{"its cell off the board", Cells(S(0, 4), {2, 4, 3, 4, 4, 14}, Upto(2), 0, 1, Then::None, "off", 3),
                             "a movable cell off the board"},
                        Case{"no cell at all", Cells(S(0, 4), {12, 4}, kNoMovable, 0, 0, Then::None, "none", 3),
                             "a targeted phase with no cell on the board"}}) {
    SCOPED_TRACE(c.what);
    log->Clear();
    rt::Prefs::DeleteKey("bad_lesson");
    RunLesson({c.step});
    Run(0.5);
    EXPECT_FALSE(TutorialGate::Get().IsShowing());
    EXPECT_EQ(Warned(c.logged), 1);
    ExpectInputBack();
    Settle();
  }
}

TEST_F(BadInputTest, AnUnknownFocusObjectIsLoggedOnce) {
  // Untargeted: the phase shows without it, and any tap ends it.
  RunLesson({Focus(D(5, 4), {"NoSuchThing", "missionTarget"}, false, Then::None, "one unknown", 9),
             Focus(D(5, 4), {"NoSuchThing"}, false, Then::None, "only unknown", 9),
             Focus(kNoButtons, {"NoSuchButton"}, true, Then::None, "targeted unknown", 9)});
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->current->masks->size(), 1u);
  EXPECT_EQ(Warned("no focus object 'NoSuchThing'"), 1);
  TapOverlay(ShownButton("done"));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->current->masks->size(), 0u) << "the curtain and the message only";
  TapOverlay(ShownButton("done"));
  // Targeted and nothing to tap: nothing could end it, so the lesson closes.
  Run(1.0);
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_EQ(Warned("no focus object 'NoSuchButton'"), 1);
  EXPECT_EQ(Warned("a targeted phase with no object to show"), 1);
  ExpectInputBack();
}

TEST_F(BadInputTest, AnOddCellListAndAHandPivotPastTheCellsAreLoggedAndShown) {
  RunLesson({Cells(SN(0, 4), {2, 4, 3, 4, 4}, kNoMovable, 7, 5, Then::None, "odd", 3)});
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->current->masks->size(), 2u);
  EXPECT_EQ(Warned("an odd cell list"), 1);
  EXPECT_EQ(Warned("the hand's pivot 7"), 1);
  EXPECT_FALSE(Overlay()->hand->gameObject()->activeSelf());
  TapOverlay((*Overlay()->current->masks)[0].get());  // a shown cell: the targeted phase of two cells stays
  EXPECT_TRUE(Overlay()->current);
  TapOverlay(ShownButton("skip"));
  ExpectInputBack();
}

}  // namespace
}  // namespace tuttest
