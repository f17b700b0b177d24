/*
 * Builds the world the service tests run in and lets them act on it as a player would, through
 * injected input and drawn frames. Graphics, screen size and country are in place before the
 * services layer registers. Clicks start from a UI object's screen centre, and screenshots pass
 * through a PNG on disk to come back as readable pixels.
 */
#include "ServicesFixture.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Profile.h"
#include "services/Registration.h"

void ServicesTest::SetUp() {
  FrameworkTest::SetUp();
  log = std::make_unique<rt::LogCapture>();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::Graphics::Init(rt::GraphicsBackend::Software);
  rt::Screen::SetSize(640, 1136);
  rt::Screen::SetOrientation(rt::ScreenOrientation::Portrait);
  UseCountry("US");
  RegisterServicesLayer();
}

void ServicesTest::TearDown() {
  log.reset();
  rt::Screen::SetSize(640, 960);
  FrameworkTest::TearDown();
}

rt::Vector2 ServicesTest::ScreenCentre(rt::GameObject* uiObject) {
  // Layout is brought up to date first, or a rectangle changed in this frame could still give its
  // old position.
  rt::ui::Canvas::ForceUpdateCanvases();
  auto* r = uiObject->GetComponent<rt::ui::RectTransform>();
  rt::Rect world = r->GetWorldRect();
  return {world.x + world.width * 0.5f, world.y + world.height * 0.5f};
}

void ServicesTest::Click(rt::Vector2 p) {
  rt::Input::InjectMouseButton(0, true, p);
  // Press and release fall in separate frames, so a click moves the game on by two frames, which
  // counts in timed tests.
  Frame();
  rt::Input::InjectMouseButton(0, false, p);
  Frame();
}

void ServicesTest::ClickOn(rt::GameObject* uiObject) { Click(ScreenCentre(uiObject)); }

void ServicesTest::PressKey(int keyCode) {
  rt::Input::InjectKey(static_cast<rt::KeyCode>(keyCode), true);
  Frame();
  rt::Input::InjectKey(static_cast<rt::KeyCode>(keyCode), false);
  Frame();
}

std::filesystem::path ServicesTest::ScreenshotFolder() {
  std::filesystem::path dir = std::filesystem::path(NIB_BIN_DIR).parent_path() / "screenshots" / "services";
  std::filesystem::create_directories(dir);
  return dir;
}

std::shared_ptr<rt::Texture2D> ServicesTest::Screenshot(const std::string& name) {
  std::string path = (ScreenshotFolder() / (name + ".png")).string();
  // A picture left by an earlier run must not pass for a new one; removing a file that is not
  // there is no error.
  std::filesystem::remove(path);
  rt::ScreenCapture::CaptureScreenshot(path);
  Frame();
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto shot = std::make_shared<rt::Texture2D>(1, 1);
  if (!shot->LoadImage(bytes)) return nullptr;
  return shot;
}

void ServicesTest::EnableLocalLog() {
  Pallomir::Profile::UserLv();
  Pallomir::Diagnostics::Debugger::WillLogInfo();
  Pallomir::Diagnostics::Debugger::Log(std::string_view("ServicesTest: local log on"));
  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(true);
}

int ServicesTest::DistinctColours(const rt::Texture2D& image) {
  std::set<int> colours;
  // The top four bits of each channel are packed into one number, alpha left out: (255, 128, 16)
  // becomes 15, 8, 1 and so 0xF81. Shades closer than that usually count once.
  for (const rt::Color32& c : image.GetPixels32()) colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
  return static_cast<int>(colours.size());
}
