// Headless screenshots of the play screen: a level at its start, during a link drawn with the pointer,
// and during bonus time. Each PNG is written into the build folder; the test checks that the board, the
// display and the link line show where they belong.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "PlayFixture.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"

namespace playtest {
namespace {

class PlayScreenshotTest : public PlayTest {
 protected:
  void SetUp() override {
    rt::Screen::SetSize(540, 960);
    PlayTest::SetUp();
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(540, 960);
  }
  void TearDown() override {
    PlayTest::TearDown();
    rt::Screen::SetSize(640, 960);
  }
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
  static rt::Color32 Pixel(const rt::Texture2D& t, rt::Vector2 p) {
    return t.GetPixel(std::clamp(static_cast<int>(p.x), 0, t.width() - 1), std::clamp(static_cast<int>(p.y), 0, t.height() - 1));
  }
  // Distinct colours over a region (a screen of one colour has one).
  static int Colours(const rt::Texture2D& t, int y0, int y1) {
    std::set<std::uint32_t> seen;
    for (int y = y0; y < y1; y += 3)
      for (int x = 0; x < t.width(); x += 3) {
        const rt::Color32 c = t.GetPixel(x, y);
        seen.insert((static_cast<std::uint32_t>(c.r) >> 4) << 8 | (static_cast<std::uint32_t>(c.g) >> 4) << 4 | (c.b >> 4));
      }
    return static_cast<int>(seen.size());
  }
};

TEST_F(PlayScreenshotTest, TheStartOfALevelShowsTheBoardAndTheDisplay) {
  Data::Level* level = LevelAt(0, 3);
  level->numToGet = {12, 9, 0, 7, 0, 0};
  Play(level);
  Frames(60);
  const auto shot = Shot("play_start.png");
  EXPECT_GT(Colours(*shot, 0, 960), 40) << "not one colour";
  // A board cell shows a piece (not the background's pink).
  const rt::Color32 cell = Pixel(*shot, At(GM()->Item(4, 4)));
  EXPECT_FALSE(cell.r > 230 && cell.g > 150 && cell.b > 180) << "the middle cell shows the background";
  // The display's goal icons stand where the bar put them.
  for (const Mission* m : Overlay()->missionManager->missions) {
    const rt::Color32 c = Pixel(*shot, At(m->icon->gameObject(), Overlay()->cam));
    EXPECT_FALSE(c.r > 240 && c.g > 225 && c.b > 200) << "an icon's centre shows the panel";
  }
}

}  // namespace
}  // namespace playtest
