#include <filesystem>

#include "WidgetFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/input/Input.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/UIManager.h"
#include "screens/widgets/IOSSwitch.h"
#include "screens/widgets/MessageBlock.h"
#include "screens/widgets/Widget.h"

namespace {

// The ready-made widgets of the widgets atlas, drawn by the software renderer.
class WidgetPrefabTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    SetScreen(400, 400);
  }
  void TearDown() override {
    rt::Graphics::Shutdown();
    WidgetTest::TearDown();
  }
  static rt::Color32 Pixel(const rt::Texture2D& shot, int x, int y) { return shot.GetPixel(x, y); }
  // Draws one frame and reads the screen back.
  static std::shared_ptr<rt::Texture2D> Shot() {
    rt::Graphics::RequestDraw();
    Frame();
    return rt::ScreenCapture::CaptureScreenshotAsTexture();
  }
};

TEST_F(WidgetPrefabTest, TheReadyMadeSwitchIsDrawnAndTurnsOnWhenTapped) {
  rt::LogCapture log;
  MainCamera(2.f);  // 100 pixels per unit
  IOSSwitch* sw = Widget::Create<IOSSwitch>();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error), 0) << "every sprite is in the atlas";
  EXPECT_NEAR(sw->handlerSmallPosX, 0.5f, 1e-4f);
  rt::tk::UIManager::Instance();
  Frame();
  rt::Input::InjectTap({200.f - 30.f, 200.f});  // on the knob, left of the centre
  Frames(30);
  EXPECT_TRUE(sw->IsOn());
  EXPECT_EQ(sw->handler->anchor(), rt::tk::Anchor::MiddleRight);
  auto shot = Shot();
  ASSERT_EQ(shot->width(), 400);
  rt::Color32 plate = Pixel(*shot, 200 - 45, 200);  // left part of the plate, uncovered once on
  EXPECT_GT(plate.g, plate.r + 60) << "the back plate is green";
}

// A program (or a layer built before the screens' registration) that asks for a ready-made widget gets it
// all the same, and the template is registered from then on.
TEST_F(WidgetPrefabTest, TheReadyMadeWidgetsAreFoundWithoutTheLayersRegistration) {
  for (const char* name : {"widgets/IOSSwitch", "widgets/MessageBlock"}) rt::Prefabs::Unregister(name);
  Widget::ClearCache();
  rt::LogCapture log;
  MainCamera(2.f);
  IOSSwitch* sw = Widget::Create<IOSSwitch>();
  ASSERT_NE(sw, nullptr);
  EXPECT_NEAR(sw->handlerSmallPosX, 0.5f, 1e-4f) << "measured as the template's copy is";
  EXPECT_NE(Widget::Create<MessageBlock>(), nullptr);
  EXPECT_TRUE(rt::Prefabs::Exists("widgets/IOSSwitch"));
  EXPECT_TRUE(rt::Prefabs::Exists("widgets/MessageBlock"));
  EXPECT_EQ(log.Count(rt::LogType::Error), 0);
  // Any other widget still needs its template.
  EXPECT_FALSE(Widget::ReadyMade("PagerDots"));
}

TEST_F(WidgetPrefabTest, TheReadyMadeBlockDimsTheScreenAndShowsItsText) {
  rt::Camera* cam = MainCamera(2.f);
  cam->backgroundColor = rt::Color::white();
  MessageBlock* block = Widget::Create<MessageBlock>();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Text(), "Loading...");
  block->Show(cam);
  Frames(30);
  auto shot = Shot();
  rt::Color32 corner = Pixel(*shot, 10, 10);
  EXPECT_NEAR(corner.r, 128, 8) << "white dimmed by half";
  EXPECT_EQ(block->message->GetComponent<rt::TextRenderer>()->sortingOrder, 1);
  EXPECT_EQ(block->circle->GetComponent<rt::Renderer>()->sortingOrder, 1);
}

}  // namespace
