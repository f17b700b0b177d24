// Selection of a lesson by stage, its lifecycle (marked done as it starts, closed by its end, the skip
// button, the back key or a popup closing under it) and what it leaves behind.
#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "runtime/Prefs.h"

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
  EXPECT_EQ(Overlay()->msg->text(), "Great! Let's try linking in other directions, too!");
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

}  // namespace
}  // namespace tuttest
