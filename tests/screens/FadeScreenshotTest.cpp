// A headless screenshot half-way through the fade of a screen change: the fade colour lies over the
// screen in proportion to its alpha.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScreensFixture.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"
#include "screens/transitions/GUISceneFader.h"

class FadeScreenshotTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(64, 64);
    dir_ = std::filesystem::temp_directory_path() / ("nib-screens-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    rt::Screen::SetSize(640, 960);
    ScreensTest::TearDown();
  }
  // A screen filled with one colour.
  void AddColouredScreen(const std::string& name, rt::Color colour) {
    rt::GameObject* member = AddScreen(name)->gameObject();
    auto* sprite = rt::GameObject::Create("background", member->transform())->AddComponent<rt::SpriteRenderer>();
    sprite->SetSprite(rt::Sprite::Create(rt::Texture2D::CreateSolid(1200, 1200, colour), rt::Rect(0, 0, 1200, 1200)));
  }
  // The pixel at the centre of a screenshot taken in the next frame.
  rt::Color32 ShotCentre() {
    std::string path = (dir_ / "shot.png").string();
    std::filesystem::remove(path);
    rt::ScreenCapture::CaptureScreenshot(path);
    Frame(0.01);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rt::Texture2D shot(1, 1);
    EXPECT_TRUE(shot.LoadImage(bytes)) << "no screenshot at " << path;
    return shot.GetPixel(32, 32);
  }
  std::filesystem::path dir_;
};

TEST_F(FadeScreenshotTest, HalfWayThroughTheFadeOutTheScreenIsDarkenedByTheFadeColour) {
  AddColouredScreen("Red", rt::Color::red());
  AddColouredScreen("Blue", rt::Color::blue());
  Scene::SetSceneChangeTime(1.f);
  StartOn("Red");
  rt::Color32 clear = ShotCentre();
  EXPECT_NEAR(clear.r, 255, 2);
  EXPECT_NEAR(clear.b, 0, 2);

  Scene::ChangeTo("Blue");
  Frames(24, 0.01);
  rt::Color32 half = ShotCentre();  // 0.25 s into the 0.5 s out-half
  float alpha = GUISceneFader::Instance()->fadeColor.a;
  ASSERT_GT(alpha, 0.3f);
  ASSERT_LT(alpha, 0.95f);
  EXPECT_NEAR(half.r, 255.f * (1.f - alpha), 3.f);
  EXPECT_NEAR(half.g, 0, 2);
  EXPECT_NEAR(half.b, 0, 2);

  Frames(30, 0.01);  // into the in-half: the blue screen under a lifting black
  rt::Color32 later = ShotCentre();
  alpha = GUISceneFader::Instance()->fadeColor.a;
  EXPECT_NEAR(later.b, 255.f * (1.f - alpha), 3.f);
  EXPECT_NEAR(later.r, 0, 2);
}
