// A headless screenshot of the top of the play display: a level with five goals (two rows), a move
// warning and two stars lit. The PNG is written into the build folder; the test checks that the panel,
// the goal icons, the lit stars and the warning's colours are where they belong.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HudFixture.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "app/hud/ScoreProgress.h"
#include "app/hud/TimeOrMove.h"
#include "engine/QKVRelay.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

namespace hudtest {
namespace {

class HudScreenshotTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(540, 960);
    cam->backgroundColor = rt::Color{0.36f, 0.22f, 0.45f, 1.f};
  }
  void TearDown() override {
    rt::Screen::SetSize(640, 960);
    HudTest::TearDown();
  }
  // Takes the screenshot in the next frame and reads it back.
  std::unique_ptr<rt::Texture2D> Shot(const std::string& name) {
    const std::string path = std::string(NIB_BIN_DIR) + "/" + name;
    std::filesystem::remove(path);
    rt::ScreenCapture::CaptureScreenshot(path);
    Frame();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto shot = std::make_unique<rt::Texture2D>(1, 1);
    EXPECT_TRUE(shot->LoadImage(bytes)) << "no screenshot at " << path;
    return shot;
  }
  // The pixel under an object's centre (screen y grows upward, as the texture's rows do).
  static rt::Color32 At(const rt::Texture2D& shot, rt::Vector2 p) {
    return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

bool Near(rt::Color32 a, rt::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(HudScreenshotTest, TheTopPanelShowsFiveGoalsAMoveWarningAndTwoLitStars) {
  HudWidgets::TopPanel panel = HudWidgets::BuildTopPanel(overlay->transform(), 13.5f);
  QKVRelay::OnGameReady.Add([&panel] { panel.goals->GenerateNewMissions(); }, panel.goals);
  level->numToGet = {9, 7, 12, 5, 4, 0};  // five colour goals
  level->allowedMoves = 12;
  ReadyAndStart(*level);
  panel.levelNumber->SetText("Lv.37");
  ASSERT_EQ(panel.goals->missions.size(), 5u);
  QKVRelay::FireOnCollectJewelForDisplay(2, 0);  // one goal met
  QKVRelay::FireOnChangeRemainMove(4);          // few moves left
  QKVRelay::FireOnChangeScore(2400);
  QKVRelay::FireOnAchieveStar(2);
  Frames(40);
  ASSERT_TRUE(panel.counter->IsWarning());

  const auto shotPtr = Shot("hud_five_goals.png");
  const rt::Texture2D& shot = *shotPtr;
  // Not one colour: the panel's cream, the background's purple and the icons' colours are all there.
  const rt::Color32 background(92, 56, 115, 255);
  EXPECT_TRUE(Near(At(shot, {270.f, 500.f}), background, 6)) << "below the panel: the background";
  int cream = 0, red = 0, gold = 0;
  for (int y = 700; y < 960; y += 2)
    for (int x = 0; x < 540; x += 2) {
      const rt::Color32 c = shot.GetPixel(x, y);
      cream += (c.r > 230 && c.g > 210 && c.b > 170 && c.b < 235) ? 1 : 0;
      red += (c.r > 200 && c.g < 110 && c.b < 100) ? 1 : 0;
      gold += (c.r > 225 && c.g > 175 && c.b < 110) ? 1 : 0;
    }
  EXPECT_GT(cream, 2000) << "the panel";
  EXPECT_GT(red, 100) << "the red goal icon";
  EXPECT_GT(gold, 100) << "the lit stars and the yellow goal";
  // Each icon is drawn where the bar put it (its centre is not the panel's cream or the background).
  for (const Mission* m : panel.goals->missions) {
    const rt::Color32 c = At(shot, ScreenOf(m->icon->gameObject()));
    EXPECT_FALSE(Near(c, background, 6));
    EXPECT_FALSE(c.r > 240 && c.g > 225 && c.b > 200) << "icon centre shows the panel";
  }
  // The lit stars are gold, the third grey.
  EXPECT_GT(At(shot, ScreenOf(panel.score->stars[0]->gameObject())).r, 200);
  EXPECT_LT(At(shot, ScreenOf(panel.score->stars[0]->gameObject())).b, 120);
  const rt::Color32 off = At(shot, ScreenOf(panel.score->stars[2]->gameObject()));
  EXPECT_TRUE(std::abs(off.r - off.b) < 40) << "the third star is grey";
}

}  // namespace
}  // namespace hudtest
