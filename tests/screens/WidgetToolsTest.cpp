/*
 * Exercises the widget helpers: the factory that copies templates, the screenshot writer, the
 * camera that renders into a texture, the loading block and the vertex gradient. The factory tests
 * register their own templates under the "widgets/" path and remove them afterwards. The capture
 * and render-texture tests share a fixture that starts the software renderer and points the
 * player-data path at a temporary folder, both undone in TearDown. The block and gradient tests
 * build their objects by hand and compare positions, scales and colours with worked values.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "screens/widgets/CaptureHelper.h"
#include "screens/widgets/Gradient.h"
#include "screens/widgets/MessageBlock.h"
#include "screens/widgets/RenderTextureCamera.h"
#include "screens/widgets/Widget.h"

namespace fs = std::filesystem;

// Widget handlers named as the screens name theirs.
class FooHandler : public rt::Behaviour {
  RT_COMPONENT(FooHandler, rt::Behaviour, "Tests.FooHandler")
};
class BarHandler : public rt::Behaviour {
  // This full type name is what the factory's error message shows, while the template is looked up
  // by the short name, here "widgets/Bar".
  RT_COMPONENT(BarHandler, rt::Behaviour, "Tests.BarHandler")
};

namespace {

class WidgetFactoryTest : public WidgetTest {
 protected:
  void TearDown() override {
    // Templates left registered would reach later tests, and the missing-template test relies on
    // "widgets/Foo" being absent.
    rt::Prefabs::Unregister("widgets/Foo");
    rt::Prefabs::Unregister("widgets/Bar");
    WidgetTest::TearDown();
  }
};

TEST_F(WidgetFactoryTest, TheTemplateIsLoadedOnceAndCopiedAfterwards) {
  int built = 0;
  rt::Prefabs::Register("widgets/Foo", [&](rt::GameObject& root) {
    ++built;
    root.AddComponent<FooHandler>();
  });
  FooHandler* first = Widget::Create<FooHandler>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Foo(Clone)");
  EXPECT_EQ(first->transform()->position(), rt::Vector3::zero());
  // The cache key is the bare widget name, without the "widgets/" folder.
  EXPECT_EQ(Widget::resourceCache().count("Foo"), 1u);

  // The registered template goes away: the loaded one is still copied.
  rt::Prefabs::Unregister("widgets/Foo");
  FooHandler* second = Widget::Create<FooHandler>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The count covers both Create calls, the second of them made after the template was
  // unregistered.
  EXPECT_EQ(built, 2);
}

TEST_F(WidgetFactoryTest, MissingTemplatesAndTemplatesWithoutTheHandlerAreLoggedErrors) {
  rt::LogCapture log;
  EXPECT_EQ(Widget::Create<FooHandler>(), nullptr);
  EXPECT_TRUE(log.Contains("No Foo.prefab found in Resources folder!"));
  EXPECT_TRUE(Widget::resourceCache().empty()) << "nothing cached for a missing template";

  // The template exists but carries the wrong handler, so loading succeeds and only the search for
  // BarHandler on the copy fails.
  rt::Prefabs::Register("widgets/Bar", [](rt::GameObject& root) { root.AddComponent<FooHandler>(); });
  EXPECT_EQ(Widget::Create<BarHandler>(), nullptr);
  EXPECT_TRUE(log.Contains("Widget.Create Fail : Tests.BarHandler"));
  // The copy is looked for only after a frame, which gives its removal time to take effect.
  Frame();
  EXPECT_EQ(rt::GameObject::Find("Bar(Clone)"), nullptr) << "the useless copy does not stay";
}

TEST_F(WidgetFactoryTest, EveryHandlerIsTakenOutOfTheName) {
  EXPECT_EQ(Widget::WidgetName("FooHandler"), "Foo");
  // Taking off a single suffix would leave "HandlerFooHandler"; every occurrence goes, at the
  // front as well.
  EXPECT_EQ(Widget::WidgetName("HandlerFooHandlerHandler"), "Foo");
  EXPECT_EQ(Widget::WidgetName("Foo"), "Foo");
}

// Captures into a temporary player-data folder, drawn by the software renderer.
class CaptureHelperTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The process id and the test's name keep runs side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("nib-capture-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // Read before it is replaced, so that TearDown can put the old path back.
    savedDataPath = rt::Application::persistentDataPath();
    rt::Application::SetPersistentDataPath(dir.string());
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    SetScreen(64, 64);
    MainCamera();
  }
  void TearDown() override {
    rt::Graphics::Shutdown();
    rt::Application::SetPersistentDataPath(savedDataPath);
    fs::remove_all(dir);
    WidgetTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  // Its five bytes are fewer than the eight of a PNG signature.
  static void Touch(const fs::path& p) { std::ofstream(p) << "taken"; }
  fs::path Shots() const { return dir / "ScreenShot"; }
  fs::path dir;
  std::string savedDataPath;
};

TEST_F(CaptureHelperTest, ATakenNameIsNumberedOnToTheFirstFreeOne) {
  EXPECT_EQ(CaptureHelper::RootPath(), dir.string() + "/ScreenShot");
  fs::create_directories(Shots());
  Touch(Shots() / "level.png");
  Touch(Shots() / "level(1).png");
  ASSERT_TRUE(CaptureHelper::Capture("level"));
  // No frame passes between the two calls, so the second must avoid "level(2)" whether or not that
  // file has been written yet.
  ASSERT_TRUE(CaptureHelper::Capture("level")) << "a second capture in the same frame";
  Frame();
  // More than the eight signature bytes means that picture data follows.
  EXPECT_GT(fs::file_size(Shots() / "level(2).png"), 8u);
  EXPECT_TRUE(fs::exists(Shots() / "level(3).png")) << "its own file, not the first one's";
  std::ifstream png(Shots() / "level(2).png", std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG begins with a non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(CaptureHelperTest, NamesThatLeaveTheFolderAreRefused) {
  rt::LogCapture log;
  for (const char* bad : {"../escape", "a/b", "a\\b", "..", "", "line\nbreak", "/etc/passwd"}) {
    EXPECT_FALSE(CaptureHelper::Capture(bad)) << bad;
  }
  // Gives a capture that was wrongly accepted the frame it would need to write its file.
  Frame();
  EXPECT_EQ(log.Count(rt::LogType::Error, "CaptureHelper.Capture"), 7);
  EXPECT_FALSE(fs::exists(dir / "escape.png"));
  // is_empty throws for a path that does not exist, so this line also needs the ScreenShot folder
  // to be there although every name was refused.
  EXPECT_TRUE(fs::is_empty(Shots())) << "nothing written at all";
}

TEST_F(CaptureHelperTest, OpenStartsTheBrowsersWithTheFolder) {
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  // Stands in for starting real programs and records each request. Returning false reports a
  // failed start, and Open must still go on to the next browser.
  CaptureHelper::startProcess() = [&](const std::string& program, const std::vector<std::string>& args) {
    started.emplace_back(program, args);
    return false;  // not installed here: ignored
  };
  CaptureHelper::Open();  // no folder yet
  fs::create_directories(Shots());
  CaptureHelper::Open();
  std::string root = CaptureHelper::RootPath(), back = root;
  std::replace(back.begin(), back.end(), '/', '\\');
  // Two Open calls with two browsers each. Without the folder the arguments select its path
  // (/select and -R); once it exists they open it directly (/root and the bare path).
  ASSERT_EQ(started.size(), 4u) << "on this system: the Windows way, then the Mac way";
  EXPECT_EQ(started[0].first, "explorer.exe");
  EXPECT_EQ(started[0].second, std::vector<std::string>{"/select," + back});
  EXPECT_EQ(started[1].first, "open");
  EXPECT_EQ(started[1].second, (std::vector<std::string>{"-R", root}));
  EXPECT_EQ(started[2].second, std::vector<std::string>{"/root," + back});
  EXPECT_EQ(started[3].second, std::vector<std::string>{root}) << "the quotes keep a path with blanks whole";
  EXPECT_EQ(CaptureHelper::SplitArguments("-R \"/a b/c\""), (std::vector<std::string>{"-R", "/a b/c"}));
}

// Derives from the capture fixture for its software renderer and main camera; the camera under
// test is a second one, with a blue background that shows up in the pixels.
class RenderTextureCameraTest : public CaptureHelperTest {
 protected:
  RenderTextureCamera* Make(bool fullScreen) {
    RenderTextureCamera* rtc = nullptr;
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create("ShareCamera");
      go->transform()->SetPosition({0, 0, -10});
      auto* cam = go->AddComponent<rt::Camera>();
      cam->backgroundColor = rt::Color::blue();
      rtc = go->AddComponent<RenderTextureCamera>();
      rtc->useFullScreen = fullScreen;
    });
    return rtc;
  }
};

TEST_F(RenderTextureCameraTest, AFullScreenPictureHasTheScreensSize) {
  SetScreen(1080, 1920);
  RenderTextureCamera* rtc = Make(true);
  EXPECT_FALSE(rtc->GetComponent<rt::Camera>()->enabled()) << "renders only on request";
  auto texture = rtc->BuildTexture2D();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 1080);
  EXPECT_EQ(texture->height(), 1920);
  EXPECT_EQ(texture->format(), rt::TextureFormat::ARGB32);
  // The middle of the picture. The scene holds nothing to draw, so the blue background must appear
  // there.
  EXPECT_EQ(rt::Color32(texture->GetPixel(540, 960)), rt::Color32(0, 0, 255, 255));
  EXPECT_EQ(rtc->GetComponent<rt::Camera>()->targetTexture, nullptr) << "the camera's own target is back";
}

TEST_F(RenderTextureCameraTest, ATooSmallTextureIsRefusedUntouched) {
  RenderTextureCamera* rtc = Make(false);  // 256 x 256
  // Only the width is too small, which is enough to refuse the texture. The red pixel shows
  // whether anything was written before the refusal.
  rt::Texture2D small(128, 256);
  small.SetPixel(5, 5, rt::Color::red());
  rt::LogCapture log;
  EXPECT_FALSE(rtc->BuildTexture2D(&small));
  EXPECT_TRUE(log.Contains("at least 256 x 256, not 128 x 256"));
  EXPECT_EQ(rt::Color32(small.GetPixel(5, 5)), rt::Color32(255, 0, 0, 255));
  // Larger than the 256 x 256 picture is allowed, and the pixel checked lies inside the part that
  // is filled.
  rt::Texture2D big(300, 300);
  EXPECT_TRUE(rtc->BuildTexture2D(&big));
  EXPECT_EQ(rt::Color32(big.GetPixel(5, 5)), rt::Color32(0, 0, 255, 255));

  // The size is checked again at each call, so a bad value set later gives a null result and a log
  // entry.
  rtc->width = -4;
  EXPECT_EQ(rtc->BuildTexture2D(), nullptr);
  EXPECT_TRUE(log.Contains("is not a picture size"));
}

TEST_F(RenderTextureCameraTest, ClearDrawsNothingAndKeepsTheMask) {
  RenderTextureCamera* rtc = Make(false);
  auto* cam = rtc->GetComponent<rt::Camera>();
  // A mask of bits 0 and 2 is neither everything nor nothing, so putting back a fixed value
  // instead of the old one would be noticed.
  cam->cullingMask = 0x5;
  rtc->Clear();
  EXPECT_EQ(cam->cullingMask, 0x5);
}

class MessageBlockTest : public WidgetTest {
 protected:
  MessageBlock* Make() {
    MessageBlock* block = nullptr;
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create("Block");
      block = go->AddComponent<MessageBlock>();
      auto* plane = rt::GameObject::Create("plane", go->transform());
      // The box sprite is one unit wide and high, so the plane's scale is its size in world units.
      plane->AddComponent<rt::tk::Sprite>()->SetSprite(Boxes(), 0);
      auto* circle = rt::GameObject::Create("circle", go->transform());
      auto* text = rt::GameObject::Create("message", go->transform());
      text->AddComponent<rt::TextRenderer>();
      block->plane = plane;
      block->circle = circle;
      block->message = text;
    });
    return block;
  }
};

TEST_F(MessageBlockTest, ShowCoversTheCameraAndCentresOnABottomLeftOrigin) {
  SetScreen(640, 960);
  rt::tk::Camera* cam = ToolkitCamera(640, 960);  // 6.4 x 9.6 units
  for (auto origin : {rt::tk::CameraOrigin::Center, rt::tk::CameraOrigin::BottomLeft}) {
    cam->orthographicOrigin = origin;
    cam->UpdateCameraMatrix();
    MessageBlock* block = Make();
    block->SetText("Loading");
    EXPECT_EQ(block->Text(), "Loading");
    block->Show(cam->hostCamera());
    EXPECT_EQ(block->transform()->parent(), cam->transform());
    // With the origin at the bottom left, the middle of a 6.4 x 9.6 view lies at (3.2, 4.8); with
    // a centred origin it is at zero. In both cases the block sits one unit in front of the
    // camera.
    rt::Vector3 expected = origin == rt::tk::CameraOrigin::Center ? rt::Vector3(0, 0, 1) : rt::Vector3(3.2f, 4.8f, 1);
    EXPECT_EQ(block->transform()->localPosition(), expected);
    EXPECT_EQ(block->plane->transform()->localScale(), rt::Vector3(6.4f, 9.6f, 1));
    // The circle is scaled evenly by the view's width of 6.4 so that it stays round on a tall
    // screen. The message follows the same 6.4: a scale of about 0.144 and a place 0.96 below the
    // centre.
    EXPECT_EQ(block->circle->transform()->localScale(), rt::Vector3(6.4f, 6.4f, 6.4f));
    EXPECT_NEAR(block->message->transform()->localScale().x, 6.4f * 0.02250006f, 1e-6f);
    EXPECT_NEAR(block->message->transform()->localPosition().y, 6.4f * -0.15f, 1e-5f);
    Frames(30);
    EXPECT_NEAR(block->plane->GetComponent<rt::tk::Sprite>()->color().a, 0.5f, 1e-3f);
    block->Hide();
    Frames(30);
    EXPECT_FALSE(block->gameObject()->activeSelf()) << "switched off when the fade is done";
  }
}

TEST_F(MessageBlockTest, APlainCameraIsMeasuredByItsSizeAndAspect) {
  SetScreen(500, 1000);
  rt::Camera* cam = MainCamera(4.f);
  // A size of 4 is half the height, so the view is 8 high; the aspect of 500 / 1000 makes it 4
  // wide.
  EXPECT_EQ(MessageBlock::GetCameraScale(cam), rt::Vector3(4.f, 8.f, 1));
  MessageBlock* block = Make();
  rt::LogCapture log;
  block->Show(nullptr);
  EXPECT_FALSE(block->transform()->parent()) << "no camera: nothing moves";
}

class GradientTest : public WidgetTest {};

TEST_F(GradientTest, VerticesAreColouredByHeightAndAFlatMeshGetsTheMiddle) {
  SetScreen(200, 200);
  auto* canvas = rt::GameObject::Create("Canvas");
  canvas->AddComponent<rt::ui::Canvas>();
  rt::GameObject* go = rt::ui::CreateUIObject("Label", canvas->transform());
  rt::ui::RectTransform::Of(go)->SetSizeDelta({100, 40});
  auto* image = go->AddComponent<rt::ui::Image>();
  auto* gradient = go->AddComponent<QVCommon::Gradient>();
  gradient->topColor = {255, 0, 0, 255};
  gradient->bottomColor = {0, 0, 255, 255};
  // The colours were set after the component was added, so the mesh is marked for rebuilding
  // before it is read.
  image->SetVerticesDirty();
  const auto& verts = image->mesh().vertices();
  ASSERT_EQ(verts.size(), 4u);
  for (const auto& v : verts) {
    // The 40 unit high rectangle is centred, so its corners lie at y = 20 and y = -20 and the sign
    // tells top from bottom.
    rt::Color32 expected = v.position.y > 0 ? rt::Color32(255, 0, 0, 255) : rt::Color32(0, 0, 255, 255);
    EXPECT_EQ(v.color, expected);
  }
  rt::ui::VertexHelper flat;
  flat.AddVert({0, 3, 0}, {}, {});
  flat.AddVert({9, 3, 0}, {}, {});
  gradient->ModifyMesh(flat);
  // Both vertices have y = 3, so there is no height to divide by and the midpoint is used: half of
  // 255 is 127.5, rounded to 128.
  EXPECT_EQ(flat.vertices()[0].color, rt::Color32(128, 0, 128, 255));
}

}  // namespace
