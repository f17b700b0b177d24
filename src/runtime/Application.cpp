/*
 * Drives the game's frames and holds the process-wide settings. RunFrame measures dt from the
 * clock, while Step is given it; both pass it to DoFrame, which advances the times in W() and then
 * runs the phases. The Time getters read those same fields, and inFixedStep switches deltaTime and
 * time to their fixed values while a fixed step runs. Platform, paths and language live apart in
 * App(). Shutdown and ResetForTests both tear the world down through DestroyEverything, but only
 * the reset builds fresh state afterwards.
 */
#include "runtime/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "runtime/AsyncOperation.h"
#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::W;

// ---- Time --------------------------------------------------------------------------------------

float Time::deltaTime() { return W().inFixedStep ? W().fixedDeltaTime : W().deltaTime; }
float Time::unscaledDeltaTime() { return W().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(W().inFixedStep ? W().fixedTime : W().time); }
double Time::timeAsDouble() { return W().time; }
float Time::unscaledTime() { return static_cast<float>(W().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(W().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(W().realtime); }
int Time::frameCount() { return W().frameCount; }
float Time::timeScale() { return W().timeScale; }
// The negated test also catches NaN, which fails every comparison; a rejected value leaves the old
// scale in force.
void Time::SetTimeScale(float s) {
  if (!(s >= 0.f) || s > 100.f) {
    Log::Error("Time.timeScale is out of range. Needs to be between 0 and 100.");
    return;
  }
  W().timeScale = s;
}
float Time::fixedDeltaTime() { return W().fixedDeltaTime; }
// Values of 0.0001 or less, and NaN, are ignored without a log. DoFrame divides by this value, so
// it must stay above zero.
void Time::SetFixedDeltaTime(float dt) {
  if (dt > 0.0001f) W().fixedDeltaTime = dt;
}
float Time::maximumDeltaTime() { return W().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float dt) {
  if (dt > 0.f) W().maximumDeltaTime = dt;
}
bool Time::inFixedTimeStep() { return W().inFixedStep; }

double SteadyClock::Now() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- The frame ---------------------------------------------------------------------------------

namespace {

struct AppState {
  int targetFrameRate = -1;
  int sleepTimeout = -2;
  bool quitRequested = false;
  bool paused = false;
  bool focused = true;
  bool shutDown = false;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string persistentDataPath;
  std::string dataPath;
  SystemLanguage language = SystemLanguage::English;
  bool languageSet = false;
  std::string version = "1.0.0";
  std::string identifier = "com.nibbleton.game";
  std::thread::id mainThread = std::this_thread::get_id();
};

AppState& App() {
  static AppState s;
  return s;
}

// Runs one per-frame callback on the started behaviours that have it (phase: its FrameCallback bit's
// index), in enable order; behaviours enabled meanwhile wait for the next frame.
template <int Phase, class F>
void ForEachUpdater(F&& f) {
  // The count is taken before the loop and the list is indexed afresh each time, because a
  // callback may enable behaviours and grow it. Empty slots and behaviours not yet started are
  // skipped.
  auto& list = W().phases[Phase];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && detail::World::IsStarted(*b)) f(*b);
  }
}

void RunStarts() {
  auto& w = W();
  // Behaviours enabled during this phase start in it too; those enabled later wait for the next frame.
  for (size_t i = 0; i < w.pendingStart.size(); ++i) {
    Behaviour* b = w.pendingStart[i];
    if (!b) continue;
    // Cleared before the call, so the entry is already spent if Start changes the list.
    w.pendingStart[i] = nullptr;
    detail::World::CallStart(*b);
  }
  detail::World::CompactPendingStarts();
}

void DoFrame(double dt) {
  auto& w = W();
  if (!(dt >= 0.0)) dt = 0.0;
  w.inFrame = true;
  ++w.frameCount;
  w.unscaledDeltaTime = static_cast<float>(dt);
  w.unscaledTime += dt;
  w.realtime = w.clock ? w.clock->Now() : w.realtime + dt;
  // Only game time is capped and scaled. With a maximum of 0.25 and a scale of 2, a dt of 1 adds 1
  // to unscaledTime but 0.5 to time.
  double capped = std::min(dt, static_cast<double>(w.maximumDeltaTime));
  w.deltaTime = static_cast<float>(capped * w.timeScale);
  w.time += w.deltaTime;

  FrameHooks::Run(FramePhase::Input);

  w.fixedAccumulator += w.deltaTime;
  // The bound ignores the time scale. With a maximum of 0.25 and a step of 0.1 it is int(2.5) + 1
  // = 3; at scale 4 a capped frame adds 1.0, three steps use 0.3, and the 0.7 left exceeds one
  // step, so it is reset to 0 below. The 1e-7 lets a step run when rounding leaves the accumulator
  // a hair short.
  int maxSteps = static_cast<int>(w.maximumDeltaTime / w.fixedDeltaTime) + 1;
  for (int step = 0; step < maxSteps && w.fixedAccumulator + 1e-7 >= w.fixedDeltaTime; ++step) {
    w.fixedAccumulator -= w.fixedDeltaTime;
    w.fixedTime += w.fixedDeltaTime;
    ++w.fixedStepCount;
    w.inFixedStep = true;
    ForEachUpdater<0>([](Behaviour& b) { b.FixedUpdate(); });
    detail::RunFixedStepRoutines();
    w.inFixedStep = false;
  }
  if (w.fixedAccumulator > w.fixedDeltaTime) w.fixedAccumulator = 0;  // a long frame drops the surplus steps

  FrameHooks::Run(FramePhase::PointerEvents);
  RunStarts();
  ForEachUpdater<1>([](Behaviour& b) { b.Update(); });
  detail::RunFrameRoutines();
  AsyncOperation::PollWatched();
  detail::RunInvokes();
  FrameHooks::Run(FramePhase::Tweens);
  ForEachUpdater<2>([](Behaviour& b) { b.LateUpdate(); });
  FrameHooks::Run(FramePhase::Render);
  ForEachUpdater<3>([](Behaviour& b) { b.OnGUI(); });
  FrameHooks::Run(FramePhase::GUI);
  detail::RunEndOfFrameRoutines();
  FrameHooks::Run(FramePhase::EndOfFrame);
  detail::ProcessDestroyQueue();
  detail::ProcessSceneOps();
  // Handles destroys queued while the scene operations ran, before FlushDead ends the frame.
  detail::ProcessDestroyQueue();
  detail::FlushDead();
  w.inFrame = false;
}

}  // namespace

void Application::RunFrame() {
  auto& w = W();
  if (!w.clock) w.clock = std::make_unique<ManualClock>();
  double now = w.clock->Now();
  double dt = now - w.lastClock;
  w.lastClock = now;
  DoFrame(dt);
}

void Application::Step(double dt) {
  auto& w = W();
  if (!w.clock) w.clock = std::make_unique<ManualClock>();
  // A clock of another kind cannot be advanced, so there dt goes to DoFrame alone. Reading
  // lastClock afterwards stops a later RunFrame from counting the same time again.
  if (auto* manual = dynamic_cast<ManualClock*>(w.clock.get())) manual->Advance(std::max(0.0, dt));
  w.lastClock = w.clock->Now();
  DoFrame(dt);
}

void Application::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void Application::SetClock(std::unique_ptr<Clock> clock) {
  auto& w = W();
  w.clock = std::move(clock);
  // Without this, the next RunFrame would measure dt between two unrelated clocks. After a null
  // clock, the next use creates a ManualClock.
  w.lastClock = w.clock ? w.clock->Now() : 0;
}

Clock& Application::clock() {
  auto& w = W();
  if (!w.clock) w.clock = std::make_unique<ManualClock>();
  return *w.clock;
}

bool Application::inFrame() { return W().inFrame; }

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
int Application::sleepTimeout() { return App().sleepTimeout; }
void Application::SetSleepTimeout(int v) { App().sleepTimeout = v; }

// Only raises a flag: the frame functions do not test it, so whoever drives the loop must read
// quitRequested and stop.
void Application::Quit() { App().quitRequested = true; }
bool Application::quitRequested() { return App().quitRequested; }

namespace {
// Takes a snapshot of references, so a callback may enable or destroy behaviours without
// disturbing the loop; callers test each one again because it may have gone meanwhile.
std::vector<Ref<Behaviour>> LiveBehaviours() {
  std::vector<Ref<Behaviour>> out;
  for (Behaviour* b : W().updaters)
    if (b) out.emplace_back(b);
  return out;
}

void DestroyEverything() {
  auto& w = W();
  // Destroying an object may create new roots, hence the repeat; eight rounds bound it if new ones
  // keep appearing.
  for (int round = 0; round < 8; ++round) {
    auto roots = detail::World::AllRoots();
    if (roots.empty()) break;
    for (GameObject* g : roots) detail::DestroyNow(*g);
  }
  w.destroyQueue.clear();
  detail::FlushDead();
  detail::ClearRoutines();
  w.invokes.clear();
}
}  // namespace

void Application::Shutdown() {
  auto& app = App();
  if (app.shutDown) return;
  // Set before the callbacks, so a nested Shutdown returns at once and isPlaying is already false
  // in OnApplicationQuit.
  app.shutDown = true;
  for (auto& b : LiveBehaviours())
    if (b) b->OnApplicationQuit();
  // Follows the quit callbacks so that preferences they set are saved too.
  Prefs::Save();
  DestroyEverything();
}

void Application::ResetForTests() {
  DestroyEverything();
  detail::ResetScenes();
  // Fresh defaults whole, so a field added later cannot be missed here.
  detail::W() = detail::WorldState{};
  W().clock = std::make_unique<ManualClock>();
  std::thread::id mainThread = App().mainThread;  // the process's, not the run's
  // A fresh AppState records the calling thread as the main one, so the saved id is put back.
  // shutDown also returns to false, which lets Shutdown run again.
  App() = AppState{};
  App().mainThread = mainThread;
}

void Application::Pause(bool paused) {
  // Set first, so isPaused already gives the new value inside the callbacks. Passing the same
  // value twice notifies twice.
  App().paused = paused;
  for (auto& b : LiveBehaviours())
    if (b) b->OnApplicationPause(paused);
}

void Application::Focus(bool focused) {
  App().focused = focused;
  for (auto& b : LiveBehaviours())
    if (b) b->OnApplicationFocus(focused);
}

bool Application::isPaused() { return App().paused; }
bool Application::isFocused() { return App().focused; }
bool Application::isPlaying() { return !App().shutDown; }

RuntimePlatform Application::platform() { return App().platform; }
void Application::SetPlatform(RuntimePlatform p) { App().platform = p; }
bool Application::isMobilePlatform() { return App().platform != RuntimePlatform::Desktop; }

std::string Application::persistentDataPath() {
  auto& app = App();
  // Worked out once and kept. A non-empty XDG_DATA_HOME wins, then HOME: /home/u gives
  // /home/u/.local/share plus the game's folder. With neither, the path is relative to the working
  // directory. The folder is not created here.
  if (app.persistentDataPath.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home ? std::string(home) + "/.local/share" : std::string("."));
    app.persistentDataPath = base + "/nibbleton";
  }
  return app.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string p) { App().persistentDataPath = std::move(p); }
std::string Application::dataPath() {
  auto& app = App();
  return app.dataPath.empty() ? std::string(".") : app.dataPath;
}
void Application::SetDataPath(std::string p) { App().dataPath = std::move(p); }
std::string Application::temporaryCachePath() {
  std::error_code ec;
  return (std::filesystem::temp_directory_path(ec) / "nibbleton").string();
}

SystemLanguage Application::systemLanguage() {
  auto& app = App();
  // LANG is read once, and not at all after SetSystemLanguage. Only its start counts: de_DE.UTF-8
  // gives German, while an unset or unlisted value gives English, not Other.
  if (!app.languageSet) {
    app.languageSet = true;
    const char* lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    if (l.rfind("da", 0) == 0) app.language = SystemLanguage::Danish;
    else if (l.rfind("de", 0) == 0) app.language = SystemLanguage::German;
    else if (l.rfind("nb", 0) == 0 || l.rfind("nn", 0) == 0 || l.rfind("no", 0) == 0) app.language = SystemLanguage::Norwegian;
    else if (l.rfind("sv", 0) == 0) app.language = SystemLanguage::Swedish;
    else if (l.rfind("ko", 0) == 0) app.language = SystemLanguage::Korean;
    else if (l.rfind("ja", 0) == 0) app.language = SystemLanguage::Japanese;
    else app.language = SystemLanguage::English;
  }
  return app.language;
}
void Application::SetSystemLanguage(SystemLanguage l) {
  App().language = l;
  App().languageSet = true;
}

std::string Application::deviceModel() { return "Desktop PC"; }

std::string Application::deviceUniqueIdentifier() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  if (in >> id && !id.empty()) return id;
  return "00000000000000000000000000000000";
}

int Application::systemMemorySize() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long kb = 0;
  // Each round reads a name and a number, then skips the unit: "MemTotal: 16384000 kB" gives
  // 16000. Without a readable entry the result is 4096.
  while (in >> key >> kb) {
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    std::string unit;
    in >> unit;
  }
  return 4096;
}

std::string Application::version() { return App().version; }
void Application::SetVersion(std::string v) { App().version = std::move(v); }
std::string Application::identifier() { return App().identifier; }
void Application::SetIdentifier(std::string id) { App().identifier = std::move(id); }
std::string Application::companyName() { return "Nibbleton"; }
std::string Application::productName() { return "Nibbleton"; }
bool Application::IsMainThread() { return std::this_thread::get_id() == App().mainThread; }

}  // namespace rt
