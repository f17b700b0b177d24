// Screenshots of lessons as the software renderer draws them, written into the build folder
// ("tutorial-*.png") and checked for what must show where: the dimmed board with the linked cells bright
// through their holes, the balloon, the guide and the buttons; a booster lesson over the ready popup.
#include <filesystem>

#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"

namespace tuttest {
namespace {

class ScreenshotTest : public TutorialTest {
 protected:
  void SetUp() override {
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    TutorialTest::SetUp();
  }
  void TearDown() override {
    TutorialTest::TearDown();
    rt::Graphics::Shutdown();
  }
  // Draws a frame, writes it as build/tutorial-<name>.png and reads it back.
  std::shared_ptr<rt::Texture2D> Shot(const std::string& name) {
    const std::string path = std::string(NIB_BIN_DIR) + "/../tutorial-" + name + ".png";
    std::filesystem::remove(path);
    rt::ScreenCapture::CaptureScreenshot(path);
    Frame();
    auto bytes = nibtest::ReadFile(path);
    auto t = std::make_shared<rt::Texture2D>(1, 1);
    EXPECT_TRUE(t->LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) << "no screenshot at " << path;
    return t;
  }
  // The screen pixel under a point of the game's world (the texture's rows run from the bottom).
  static rt::Color32 At(const rt::Texture2D& shot, rt::Vector2 p) {
    return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static int Brightness(rt::Color32 c) { return c.r + c.g + c.b; }
  static bool Near(rt::Color32 a, rt::Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
};

TEST_F(ScreenshotTest, LessonOneFirstPhase) {
  level = LayLevel({{1, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {1, 3, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}});
  Start(level.get());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1));
  ASSERT_TRUE(WaitForPhase());
  Run(0.5);
  auto shot = Shot("lesson1-phase1");
  ASSERT_EQ(shot->width(), 540);
  // A shown cell is as bright as drawn; the same colour off the phase is dimmed by the curtain.
  const rt::Color32 shown = At(*shot, CellPoint(2, 4));
  const rt::Color32 dimmed = At(*shot, CellPoint(7, 7));
  EXPECT_GT(Brightness(shown), Brightness(dimmed) + 120) << "the hole lets the cell through undimmed";
}

TEST_F(ScreenshotTest, ScoreBoosterLessonOverTheReadyPopup) {
  OpenReadyPopup(14);
  Run(0.8);
  ASSERT_TRUE(WaitForPhase());
  Run(0.5);
  auto shot = Shot("booster-lesson");
  // The balloon high on the screen (its text at dlgBound - 3), clear of the toggles.
  const rt::Vector3 balloon = Overlay()->cam->WorldToScreenPoint(Overlay()->board->position() + rt::Vector3(1.7f, 1.5f, 0.f));
  EXPECT_GT(balloon.y, 700.f);
  const rt::Color32 paper = At(*shot, {balloon.x, balloon.y});
  EXPECT_GT(paper.r + paper.g + paper.b, 700) << "the cream balloon";
  // Nothing dims the popup: the same pixel with and without the lesson.
  const rt::Vector2 beside = BoosterPoint(1);
  const rt::Color32 lit = At(*shot, beside);
  TutorialGate::Get().Close();
  Run(0.5);
  auto after = Shot("booster-lesson-closed");
  EXPECT_TRUE(Near(lit, At(*after, beside), 6)) << "the popup is not dimmed under the lesson";
}

}  // namespace
}  // namespace tuttest
