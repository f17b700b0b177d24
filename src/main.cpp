// The program: parses the options, opens the window (or runs headless) and runs the frame loop.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "framework/diagnostics/ICrashReporter.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "runtime/Application.h"
#include "runtime/CommandLine.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/platform/Window.h"
#include "app/Registration.h"
#include "editor/Registration.h"
#include "editor/scene/EditorStart.h"
#include "popups/Registration.h"
#include "screens/Registration.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "tutorial/Registration.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

// Whether files can be created in the folder (made first when missing).
bool CanWrite(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  auto probe = std::filesystem::path(folder) / (".write-test-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  std::filesystem::remove(probe, ec);
  return true;
}

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0, ec).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = rt::CommandLine::Parse(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "nibbleton: %s\n%s", parsed.error().c_str(), rt::CommandLine::Usage().c_str());
    return 2;
  }
  if (parsed->help) {
    std::printf("%s", rt::CommandLine::Usage().c_str());
    return 0;
  }
  rt::CommandLine options = *parsed;
  rt::CommandLine::SetCurrent(options);

  rt::Resources::SetRoot(options.resources.empty() ? (ProgramFolder(argv[0]) / "resources").string() : options.resources);
  if (!options.dataDir.empty()) rt::Application::SetPersistentDataPath(options.dataDir);
  const std::string dataFolder = rt::Application::persistentDataPath();
  rt::Prefs::Open(dataFolder);
  if (!CanWrite(dataFolder)) {
    // The store stays open as it was read: everything earned is held in memory and written by the first
    // save that finds the folder writable again (a disk with room, a folder given back its rights).
    const std::string line = "the data folder " + dataFolder +
                             " cannot be written; this run plays without saving until it can be written";
    std::fprintf(stderr, "nibbleton: %s\n", line.c_str());
    rt::Log::Error(line);
  }

  if (options.screenWidth > 0) rt::Screen::SetSize(options.screenWidth, options.screenHeight);
  if (options.dpi > 0) rt::Screen::SetDpi(options.dpi);

  bool windowed = false;
  if (!options.headless) {
    int w = options.screenWidth > 0 ? options.screenWidth : 540;
    int h = options.screenHeight > 0 ? options.screenHeight : 960;
    std::string error;
    windowed = rt::Window::Open("Nibbleton", w, h, error);
    if (!windowed) {
      rt::Log::Warning("No window (" + error + "); running headless.");
    } else {
      rt::Screen::SetSize(rt::Window::width(), rt::Window::height());
      if (options.dpi <= 0 && rt::Window::dpi() > 0) rt::Screen::SetDpi(rt::Window::dpi());
    }
  }
  // Sound only with a window; headless runs track what plays without a device.
  rt::Audio::SetHeadless(!windowed);
  if (windowed) rt::Audio::InitDevice();
  // The window's renderer, or the software renderer that draws headless frames when pixels are asked for.
  rt::Graphics::Init(windowed ? rt::GraphicsBackend::Window : rt::GraphicsBackend::Software);
  if (const char* every = std::getenv("NIB_DRAW_EVERY_FRAME"); every && *every && *every != '0') rt::Graphics::SetDrawEveryFrame(true);

  // The crash reporter and the module object's template belong to the application root; until it exists
  // the program's start installs both, so a run reports logged exceptions and can make its module object.
  Pallomir::Diagnostics::VendorCrashReporter::Install();
  Pallomir::Module::RegisterTemplate();
  const bool reporting =
      dynamic_cast<Pallomir::Diagnostics::VendorCrashReporter*>(&Pallomir::Diagnostics::CrashReporter::Get()) != nullptr;
  rt::Log::Info(std::string("Start : crash reporting ") + (reporting ? "installed" : "missing") + ", module template " +
                (rt::Prefabs::Exists(Pallomir::Module::ModuleCntx) ? "registered" : "missing"));

  // Every layer registers what it builds by name, lowest first.
  RegisterScreensLayer();
  RegisterServicesLayer();
  RegisterAppLayer();
  RegisterPopupsLayer();
  RegisterTutorialLayer();
  RegisterTestServerLayer();
  RegisterEditorLayer();

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // NIB_FIXED_STEP=1 on a headless run: every frame advances the game's clock by exactly one frame of
  // the target rate, back to back without waiting (timings and benchmarks that must not depend on the
  // machine's pace).
  const char* fixed = std::getenv("NIB_FIXED_STEP");
  const bool fixedStep = !windowed && fixed && *fixed && *fixed != '0';
  if (!fixedStep) rt::Application::SetClock(std::make_unique<rt::SteadyClock>());
  // The first engine scene; everything else of the start follows from it (the designers' switches may
  // choose another).
  rt::SceneManager::LoadScene(EditorStart::FirstEngineScene(options));

  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  bool shot = options.screenshot.empty();
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (g_interrupted || rt::Application::quitRequested()) break;
    rt::Window::PumpEvents();
    if (!shot && frame == options.frames - 1) {
      rt::ScreenCapture::CaptureScreenshot(options.screenshot);  // written after this last frame's drawing
      shot = true;
    }
    int fps = rt::Application::targetFrameRate() > 0 ? rt::Application::targetFrameRate() : 60;
    if (fixedStep) {
      rt::Application::Step(1.0 / fps);
      continue;
    }
    rt::Application::RunFrame();
    next += std::chrono::microseconds(1000000 / fps);
    auto now = clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;  // fell behind: do not try to catch up
  }

  if (!shot) {
    // The run ended before its last planned frame (or had none planned): one more frame for the picture.
    rt::ScreenCapture::CaptureScreenshot(options.screenshot);
    if (fixedStep)
      rt::Application::Step(1.0 / 60.0);
    else
      rt::Application::RunFrame();
  }

  rt::Application::Shutdown();
  rt::Prefs::Close();
  rt::Audio::ShutdownDevice();
  rt::Graphics::Shutdown();
  rt::Window::Close();
  return 0;
}
