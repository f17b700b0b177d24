// Screenshots of lessons as the software renderer draws them, written into the build folder
// ("screenshots/tutorial-*.png") and checked for what must show where: the dimmed board with the linked cells bright
// through their holes, the balloon, the guide and the buttons; a booster lesson over the ready popup.
#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/Sprite.h"

namespace tuttest {
namespace {

class ScreenshotTest : public TutorialTest {
 protected:
  // Draws a frame into build/screenshots/tutorial-<name>.png and reads it back.
  static Shot Shoot(const std::string& name) {
    Shot shot = Screenshot("tutorial-" + name);
    EXPECT_FALSE(shot.IsOneColour()) << name;
    return shot;
  }
  static int Brightness(rt::Color32 c) { return c.r + c.g + c.b; }
};

TEST_F(ScreenshotTest, LessonOneFirstPhase) {
  level = LayLevel({{1, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {1, 3, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}});
  Start(level.get());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1));
  ASSERT_TRUE(WaitForPhase());
  Run(0.5);
  Shot shot = Shoot("lesson1-phase1");
  ASSERT_EQ(shot.width(), rt::Screen::width());
  // A shown cell is as bright as drawn; the same colour off the phase is dimmed by the curtain.
  const rt::Color32 shown = shot.Pixel(CellPoint(2, 4));
  const rt::Color32 dimmed = shot.Pixel(CellPoint(7, 7));
  EXPECT_GT(Brightness(shown), Brightness(dimmed) + 120) << "the hole lets the cell through undimmed";
}

TEST_F(ScreenshotTest, ScoreBoosterLessonOverTheReadyPopup) {
  OpenReadyPopup(14);
  Run(0.8);
  ASSERT_TRUE(WaitForPhase());
  Run(0.5);
  Shot shot = Shoot("booster-lesson");
  // The balloon high on the screen (its text at dlgBound - 3), clear of the toggles.
  const rt::Vector3 balloon = Overlay()->cam->WorldToScreenPoint(Overlay()->board->position() + rt::Vector3(1.7f, 1.5f, 0.f));
  EXPECT_GT(balloon.y, 700.f);
  const rt::Color32 paper = shot.Pixel(rt::Vector2{balloon.x, balloon.y});
  EXPECT_GT(paper.r + paper.g + paper.b, 700) << "the cream balloon";
  // Nothing dims the popup: the same pixel with and without the lesson.
  const rt::Vector2 beside = BoosterPoint(1);
  const rt::Color32 lit = shot.Pixel(beside);
  TutorialGate::Get().Close();
  Run(0.5);
  Shot after = Shoot("booster-lesson-closed");
  EXPECT_TRUE(Shot::Near(lit, after.Pixel(beside), 6)) << "the popup is not dimmed under the lesson";
}

}  // namespace
}  // namespace tuttest
