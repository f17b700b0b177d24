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

// Lays three cells of the bottom row in red and the rest of the row in other colours.
void RedRow(GameManager* gm) {
  for (int x = 0; x < 9; ++x) gm->Item(x, 0)->ResetPiece(gm->BasicPieceType(), x < 3 ? 0 : 1 + x % 2, -1);
}

TEST_F(PlayScreenshotTest, ALinkBeingDrawnShowsItsLineOverTheBoard) {
  Play(LevelAt(0, 3));
  GameManager* gm = GM();
  RedRow(gm);
  Frames(30);
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(gm->Item(0, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(1, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(2, 0)));
  Frames(3);
  ASSERT_EQ(gm->SelectedBoard().size(), 3u);
  const auto shot = Shot("play_link.png");
  // Half-way between two linked cells the line is drawn: a light pixel between two red pieces.
  const rt::Vector2 a = At(gm->Item(0, 0)), b = At(gm->Item(1, 0));
  const rt::Color32 mid = Pixel(*shot, {(a.x + b.x) / 2.f, (a.y + b.y) / 2.f});
  EXPECT_GT(mid.g, 170) << "the line between the first two cells";
  EXPECT_GT(mid.b, 170);
  // Not linked: between the third and the fourth cell there is no line.
  const rt::Vector2 c = At(gm->Item(2, 0)), d = At(gm->Item(3, 0));
  const rt::Color32 gap = Pixel(*shot, {(c.x + d.x) / 2.f + 0.f, (c.y + d.y) / 2.f + 12.f});
  EXPECT_FALSE(gap.g > 200 && gap.b > 200 && gap.r > 200);
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(gm->Item(2, 0)));
  Frames(2);
}

TEST_F(PlayScreenshotTest, BonusTimeShowsTheTokensOfTheMovesLeft) {
  Data::Level* level = LevelAt(0, 3);
  level->numToGet = {3, 0, 0, 0, 0, 0};
  level->allowedMoves = 8;
  Play(level);
  GameManager* gm = GM();
  RedRow(gm);
  Frames(30);
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(gm->Item(0, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(1, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(2, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(gm->Item(2, 0)));
  ASSERT_TRUE(RunUntil([gm] { return gm->State() == QKV_GAMESTATE::BONUS; }, 10.0)) << "the goal met with moves left";
  Frames(24);
  int tokens = 0;
  for (Board* b : gm->Boards()) tokens += b->HasLineBreaker() ? 1 : 0;
  EXPECT_GT(tokens, 0) << "the moves left became tokens";
  const auto shot = Shot("play_bonus.png");
  EXPECT_GT(Colours(*shot, 0, 960), 40);
  Mission* red = Overlay()->missionManager->GetMission(GAME_MODE::JEWEL, 0);
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(red->IsComplete()) << "the met goal shows its check mark";
  const rt::Vector2 at = At(red->completeIcon->gameObject(), Overlay()->cam);
  int green = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const rt::Color32 c = Pixel(*shot, {at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)});
      green += c.g > 150 && c.r < 150 && c.b < 150 ? 1 : 0;
    }
  EXPECT_GT(green, 40) << "the check mark is green";
}

}  // namespace
}  // namespace playtest
