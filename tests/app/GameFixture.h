#pragma once
// The game as the program builds it, for the tests of every layer from the app layer up: a clean world,
// the shipped resources, every layer the test program links registered (as the program does, after the
// reset), and the main engine scene "Play" built, headless on the manual clock, with no network. By
// default the title screen "MainScene" is on screen when a test starts, and the run is not the
// installation's first (set `firstRun` before the start for that).
//
// A test plays as a player would: it clicks, drags and scrolls at objects' screen positions through
// their member's camera (rt::Input pointer events), presses the back key, runs frames or seconds, and
// writes screenshots into the build folder to sample their pixels.
//
// Which layers are registered follows the test program: a test under tests/popups/ registers the layers
// up to the popups, one under tests/tutorial/ up to the tutorial, and so on (a program links only its
// layer and those below). Define NIB_GAME_TOP_LAYER before including this header to choose otherwise,
// for a whole test program (on its target's compile definitions): the fixture's functions are inline,
// so the linker keeps one copy of them, and a define in one file of several changes nothing.
//
// Typical use:
//   class MyTest : public GameFixture {};
//   TEST_F(MyTest, StartLeadsToTheMap) {
//     Click(Find("MainScene", "btnStart"));
//     Settle();
//     EXPECT_EQ(CurrentSceneName(), "WorldScene");
//     auto shot = Screenshot("my_map");
//     EXPECT_FALSE(shot.IsOneColour());
//   }
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Registration.h"
#include "app/root/AppArt.h"
#include "app/root/EngineScenes.h"
#include "editor/Registration.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/data/DateTime.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/net/Reachability.h"
#include "runtime/physics/Collider.h"
#include "screens/scene/Scene.h"
#include "screens/Registration.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "tutorial/Registration.h"

namespace gamefixture {

enum class TopLayer { App = 0, Popups = 1, Tutorial = 2, TestServer = 3, Editor = 4 };

// The highest layer a test program links, from the path of its test file (tests/<layer>/...).
constexpr TopLayer LayerOfTestFile(std::string_view path) {
  if (path.find("/tests/editor/") != std::string_view::npos) return TopLayer::Editor;
  if (path.find("/tests/testserver/") != std::string_view::npos) return TopLayer::TestServer;
  if (path.find("/tests/tutorial/") != std::string_view::npos) return TopLayer::Tutorial;
  if (path.find("/tests/popups/") != std::string_view::npos) return TopLayer::Popups;
  return TopLayer::App;
}

}  // namespace gamefixture

#ifndef NIB_GAME_TOP_LAYER
#define NIB_GAME_TOP_LAYER ::gamefixture::LayerOfTestFile(__BASE_FILE__)
#endif

namespace gamefixture {

// Every layer's registration up to the program's top layer, lowest first, as the program calls them.
// The registrations of layers above are in discarded branches: the program need not link them.
inline void RegisterLinkedLayers() {
  constexpr TopLayer top = NIB_GAME_TOP_LAYER;
  RegisterScreensLayer();
  RegisterServicesLayer();
  RegisterAppLayer();
  if constexpr (top >= TopLayer::Popups) RegisterPopupsLayer();
  if constexpr (top >= TopLayer::Tutorial) RegisterTutorialLayer();
  if constexpr (top >= TopLayer::TestServer) RegisterTestServerLayer();
  if constexpr (top >= TopLayer::Editor) RegisterEditorLayer();
}

// A screenshot read back: pixels addressed as rt::Input addresses the screen (from the bottom-left).
struct Shot {
  std::string path;
  std::shared_ptr<rt::Texture2D> texture;

  bool ok() const { return texture != nullptr; }
  int width() const { return texture ? texture->width() : 0; }
  int height() const { return texture ? texture->height() : 0; }
  rt::Color32 Pixel(int x, int y) const {
    if (!texture || x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 0};
    return rt::Color32(texture->GetPixel(x, y));  // the texture counts rows from the bottom too
  }
  rt::Color32 Pixel(rt::Vector2 p) const { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
  static bool Near(rt::Color32 a, rt::Color32 b, int tolerance) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
  }
  // Pixels within `tolerance` (per channel) of the colour inside the rectangle (bottom-left origin).
  int Count(rt::Color32 colour, int tolerance, rt::Rect area) const {
    int n = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
      for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x)
        if (x >= 0 && y >= 0 && x < width() && y < height() && Near(Pixel(x, y), colour, tolerance)) ++n;
    return n;
  }
  int Count(rt::Color32 colour, int tolerance = 24) const {
    return Count(colour, tolerance, rt::Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())));
  }
  // A square of 2·radius + 1 pixels around a point.
  static rt::Rect Around(rt::Vector2 p, int radius) {
    return rt::Rect(p.x - static_cast<float>(radius), p.y - static_cast<float>(radius), static_cast<float>(2 * radius + 1),
                    static_cast<float>(2 * radius + 1));
  }
  bool IsOneColour() const {
    if (!texture) return true;
    const rt::Color32 first = Pixel(0, 0);
    for (int y = 0; y < height(); y += 3)
      for (int x = 0; x < width(); x += 3)
        if (!Near(Pixel(x, y), first, 2)) return false;
    return true;
  }
  // How many clearly different colours the picture holds (on a coarse grid, 32 levels per channel).
  int DistinctColours() const {
    std::vector<bool> seen(32 * 32 * 32, false);
    int n = 0;
    for (int y = 0; y < height(); y += 4)
      for (int x = 0; x < width(); x += 4) {
        rt::Color32 c = Pixel(x, y);
        int key = (c.r / 8) * 1024 + (c.g / 8) * 32 + c.b / 8;
        if (!seen[key]) {
          seen[key] = true;
          ++n;
        }
      }
    return n;
  }
};

}  // namespace gamefixture

class GameFixture : public ::testing::Test {
 protected:
  using Shot = gamefixture::Shot;

  // ---- Before the start (set in a derived fixture's constructor, or in BeforeStart) ----------------
  // The installation's first run: no "lastPlayed" is stored when the game starts.
  bool firstRun = false;
  // Build "Play" in SetUp (off: the test calls StartGame itself, after setting what it needs).
  bool startInSetUp = true;
  // Run until the title screen is on screen when the game starts.
  bool waitForTitle = true;
  // Runs after the reset and the registrations, before "Play" is built: preferences, clocks, stand-ins.
  virtual void BeforeStart() {}

  void SetUp() override {
    rt::ResetAll();
    log = std::make_unique<rt::LogCapture>();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Audio::SetHeadless(true);
    rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
    // As the program's start does before the layers register.
    Pallomir::Diagnostics::VendorCrashReporter::Install();
    Pallomir::Module::RegisterTemplate();
    gamefixture::RegisterLinkedLayers();
    BeforeStart();
    if (startInSetUp) StartGame();
  }

  void TearDown() override {
    log.reset();
    // An ad load or analytics answer still on the service thread would land after the reset.
    rt::vendor::ServiceThread::Drain();
    rt::ResetAll();
  }

  // Builds "Play" as the loading screen lets it in, then (unless waitForTitle is off) runs until the
  // title screen is shown and settled.
  void StartGame() {
    if (!firstRun && !rt::Prefs::HasKey("lastPlayed"))
      rt::Prefs::SetString("lastPlayed", rt::data::DateTime::UtcNow().AddDays(-1).ToString());
    rt::SceneManager::LoadScene(EngineScenes::kPlay);
    if (waitForTitle) {
      RunUntil([] { return CurrentSceneName() == "MainScene"; }, 5.0);
      Settle();
    }
  }

  // The program's own start: the first engine scene, the loading screen and its one second of bar.
  void StartFromFirstScene() {
    if (!firstRun && !rt::Prefs::HasKey("lastPlayed"))
      rt::Prefs::SetString("lastPlayed", rt::data::DateTime::UtcNow().AddDays(-1).ToString());
    rt::SceneManager::LoadScene(EngineScenes::kStart);
  }

  // ---- Time ------------------------------------------------------------------------------------------
  static void Frame(double dt = 1.0 / 60.0) { rt::Application::Step(dt); }
  static void Frames(int n, double dt = 1.0 / 60.0) { rt::Application::StepFrames(n, dt); }
  static void RunSeconds(double seconds, double dt = 1.0 / 60.0) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) Frame(dt);
  }
  // Frames until the condition holds, at most `seconds` of game time; whether it held.
  static bool RunUntil(const std::function<bool()>& done, double seconds = 10.0, double dt = 1.0 / 60.0) {
    for (double t = 0.0; t < seconds; t += dt) {
      if (done()) return true;
      Frame(dt);
    }
    return done();
  }
  // Frames until no screen change, popup show or popup close runs (at most ten seconds), then one more.
  static void Settle() {
    Frame();  // what the last input asked for starts in the next frame
    RunUntil([] { return !Scene::IsChangingScene() && !Scene::IsPopupShowing() && !Scene::IsPopupClosing(); }, 10.0);
    Frame();
  }
  // Frames (of wall time, not game time) until an operation of another thread is done: an HTTP reply.
  static bool WaitFor(const std::function<bool()>& done, double wallSeconds = 10.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Frame();
    }
    return true;
  }

  // ---- Finding -----------------------------------------------------------------------------------------
  static std::string CurrentSceneName() {
    rt::GameObject* s = Scene::CurrentScene();
    return s ? s->name() : std::string();
  }
  static std::string CurrentPopupName() {
    rt::GameObject* p = Scene::CurrentPopup();
    return p ? p->name() : std::string();
  }
  // A registered screen, popup or overlay by name.
  static rt::GameObject* Member(std::string_view name) {
    if (rt::GameObject* s = Scene::FindRegisteredScene(name)) return s;
    if (rt::GameObject* p = Scene::FindRegisteredPopup(name)) return p;
    return Scene::FindRegisteredOverlay(name);
  }
  template <class T>
  static T* Handler(std::string_view memberName) {
    rt::GameObject* m = Member(memberName);
    return m ? m->GetComponent<T>() : nullptr;
  }
  // The first object named `child` under the member (depth first), inactive ones too.
  static rt::GameObject* Find(std::string_view memberName, std::string_view child) {
    return AppArt::FindDeep(Member(memberName), child);
  }
  static rt::GameObject* Find(rt::GameObject* root, std::string_view child) { return AppArt::FindDeep(root, child); }

  // ---- Pointer and keys, as a player -------------------------------------------------------------------
  // The camera that draws the object: the nearest member camera above it.
  static rt::Camera* CameraOf(rt::GameObject* obj) { return obj ? Scene::FindCameraForObject(obj) : nullptr; }
  // Where the object shows on the screen: its collider's centre when it has one, else its position.
  static rt::Vector2 ScreenPoint(rt::GameObject* obj) {
    rt::Camera* cam = CameraOf(obj);
    EXPECT_TRUE(obj && cam) << "no object or no camera draws it";
    if (!obj || !cam) return {-1.f, -1.f};
    rt::Vector3 world = obj->transform()->position();
    if (auto* box = obj->GetComponent<rt::BoxCollider>()) world = box->bounds().center;
    rt::Vector3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // A press and a release at the point, a frame each, and the frame in which the click is answered.
  static void ClickAt(rt::Vector2 p) {
    rt::Input::InjectMouseMove(p);
    rt::Input::InjectMouseButton(0, true, p);
    Frame();
    rt::Input::InjectMouseButton(0, false, p);
    Frame();
    Frame();
  }
  static void Click(rt::GameObject* obj) {
    ASSERT_NE(obj, nullptr) << "nothing to click";
    ClickAt(ScreenPoint(obj));
  }
  static void Click(std::string_view memberName, std::string_view child) { Click(Find(memberName, child)); }
  // Press at `from`, move to `to` over `steps` frames, release there.
  static void Drag(rt::Vector2 from, rt::Vector2 to, int steps = 10, double dt = 1.0 / 60.0) {
    rt::Input::InjectMouseMove(from);
    rt::Input::InjectMouseButton(0, true, from);
    Frame(dt);
    for (int i = 1; i <= steps; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(steps);
      rt::Input::InjectMouseMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
      Frame(dt);
    }
    rt::Input::InjectMouseButton(0, false, to);
    Frame(dt);
  }
  // The mouse wheel over a point, in notches (positive: away from the player, scrolling up).
  static void Wheel(rt::Vector2 at, float notches) {
    rt::Input::InjectMouseMove(at);
    rt::Input::InjectMouseScroll({0.f, notches});
    Frame();
  }
  // The back key (Escape), after waiting out the screen manager's rate limit.
  static void PressEscape() {
    RunSeconds(1.0);
    rt::Input::InjectKey(rt::KeyCode::Escape, true);
    Frame();
    rt::Input::InjectKey(rt::KeyCode::Escape, false);
    Frame();
  }

  // ---- Screenshots -------------------------------------------------------------------------------------
  // The folder the screenshots go to: "screenshots" in the build folder.
  static std::filesystem::path ScreenshotFolder() {
    auto dir = std::filesystem::path(NIB_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
  }
  // Draws the next frame into "<build>/screenshots/<name>.png" and reads it back.
  static Shot Screenshot(const std::string& name) {
    Shot shot;
    shot.path = (ScreenshotFolder() / (name + ".png")).string();
    std::filesystem::remove(shot.path);
    rt::ScreenCapture::CaptureScreenshot(shot.path);
    Frame();
    std::ifstream in(shot.path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = std::make_shared<rt::Texture2D>(1, 1);
    if (!bytes.empty() && t->LoadImage(bytes)) shot.texture = t;
    EXPECT_TRUE(shot.ok()) << "no screenshot at " << shot.path;
    return shot;
  }

  std::unique_ptr<rt::LogCapture> log;
};
