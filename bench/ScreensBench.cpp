// The screen manager: a message to the active handlers, and the frame cost while a screen change and
// a popup show animate (headless, on the manual clock).
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/IUIOverlay.h"
#include "screens/scene/PopupAnimation.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

namespace {

// Shared by the three Ping handlers below, so one count covers screens, popups and overlays alike.
int pings = 0;

class BenchScreen : public IGameScene {
  RT_COMPONENT(BenchScreen, IGameScene, "Bench.Screens.Screen")

 public:
  BenchScreen() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
  void Ping() { ++pings; }
};

class BenchOverlay : public IUIOverlay {
  RT_COMPONENT(BenchOverlay, IUIOverlay, "Bench.Screens.Overlay")

 public:
  BenchOverlay() = default;
  void DoDataExchange() override {}
  void OnEnterUIOveray(const rt::Any&) override {}
  void OnLeaveUIOveray() override {}
  void Ping() { ++pings; }
};

class BenchPopup : public IPopupWnd {
  RT_COMPONENT(BenchPopup, IPopupWnd, "Bench.Screens.Popup")

 public:
  BenchPopup() = default;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any&) override {}
  void OnLeavePopup() override {}
  void Ping() { ++pings; }
};

// The message is sent by its text, so the name in these three tables has to stay the same as the
// one passed to SendMessage in the benchmark.
RT_MESSAGES(BenchScreen, {"Ping", &BenchScreen::Ping});
RT_MESSAGES(BenchOverlay, {"Ping", &BenchOverlay::Ping});
RT_MESSAGES(BenchPopup, {"Ping", &BenchPopup::Ping});

// 8 screens, 18 popups and 4 overlays (30 members); the manager shows its first screen.
void BuildGame() {
  rt::Log::SetStderr(false);
  rt::ResetAll();
  SceneMember::Roots roots = SceneMember::BuildRoots();
  SceneMember::Layout layout;
  int n = 0;
  // The counter n runs on through all three loops, so no two members share a place: Screen0 is at
  // x = 100, Popup0 at 900, Overlay0 at 2700 and the last overlay at 3000.
  auto place = [&] {
    layout.position = {100.f * static_cast<float>(++n), 0.f, 0.f};
    return layout;
  };
  for (int i = 0; i < 8; ++i)
    SceneMember::Build<BenchScreen>(roots.gameScene->transform(), std::string("Screen").append(std::to_string(i)), place());
  for (int i = 0; i < 18; ++i) {
    std::string name = std::string("Popup").append(std::to_string(i));
    auto* popup = SceneMember::Build<BenchPopup>(roots.popupWnd->transform(), name, place());
    rt::GameObject* panel = rt::GameObject::Create("panel", popup->transform());
    auto* anim = popup->gameObject()->AddComponent<PopupAnimation>();
    anim->cam = SceneMember::CameraOf(popup->gameObject());
    anim->target = panel->transform();
    anim->showDirection = PopupAnimation::DIRECTION::UP;
    anim->closeDirection = PopupAnimation::DIRECTION::DOWN;
    // Measure takes no arguments, so it comes after the camera, target and directions are set.
    anim->Measure();
  }
  for (int i = 0; i < 4; ++i)
    SceneMember::Build<BenchOverlay>(roots.uiOverlay->transform(), std::string("Overlay").append(std::to_string(i)), place());
  Scene::SetSceneChangeTime(0.7f);
  Scene::ChangeTo("Screen0");
  // The 0.7 s change takes about 42 steps; the cap of 120 (2 s of game time) ends the loop even if
  // the change never finishes.
  for (int i = 0; i < 120 && Scene::IsChangingScene(); ++i) rt::Application::Step(1.0 / 60);
}

// Steps frames until no change, show or close is running, for at most 600 steps (10 s of game
// time). The test comes before the step, so an idle manager costs no frame.
void Settle() {
  for (int i = 0; i < 600 && (Scene::IsChangingScene() || Scene::IsPopupShowing() || Scene::IsPopupClosing()); ++i)
    rt::Application::Step(1.0 / 60);
}

void TearDown() {
  // The reset runs while stderr logging is still off, and only then is the logging that BuildGame
  // silenced turned back on.
  rt::ResetAll();
  rt::Log::SetStderr(true);
}

// The current screen, three open popups and two active overlays answer.
void BM_SendMessageToActiveHandlers(benchmark::State& state) {
  BuildGame();
  Scene::ShowOverlay("Overlay0");
  Scene::ShowOverlay("Overlay1");
  for (const char* p : {"Popup0", "Popup1", "Popup2"}) {
    Scene::ShowPopup(p);
    // Each popup finishes its show before the next is asked for.
    Settle();
  }
  // Zeroed after the set-up so that only the timed sends count: with six receivers, 1000
  // iterations leave 6000 pings and the counter reads 6.
  pings = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Scene::SendMessage<IHandlerBase>("Ping"));
  state.counters["receivers"] = static_cast<double>(pings) / static_cast<double>(state.iterations());
  TearDown();
}
BENCHMARK(BM_SendMessageToActiveHandlers);

// One 60 Hz frame while the fade of a screen change runs (0.35 s out, 0.35 s in).
void BM_FrameDuringScreenChange(benchmark::State& state) {
  BuildGame();
  // BuildGame leaves Screen0 showing, so the first change goes to Screen1; after Screen7 the
  // remainder wraps to Screen0, and no change targets the screen already shown.
  int next = 1;
  for (auto _ : state) {
    if (!Scene::IsChangingScene()) {
      state.PauseTiming();
      Scene::ChangeTo(std::string("Screen").append(std::to_string(next++ % 8)));
      state.ResumeTiming();
    }
    rt::Application::Step(1.0 / 60);
  }
  TearDown();
}
BENCHMARK(BM_FrameDuringScreenChange);

// One 60 Hz frame while a popup slides in (0.7 s, elastic) and out (0.3 s).
void BM_FrameDuringPopupShowAndClose(benchmark::State& state) {
  BuildGame();
  int next = 0;
  // The name of the popup last shown, or empty once its close has been asked for; this makes shows
  // and closes alternate.
  std::string open;
  for (auto _ : state) {
    // Starts the next animation only when the last has ended, with the timer paused, so the call
    // itself is not measured, only the frames.
    if (!Scene::IsPopupShowing() && !Scene::IsPopupClosing()) {
      state.PauseTiming();
      if (open.empty()) {
        open = std::string("Popup").append(std::to_string(next++ % 18));
        Scene::ShowPopup(open);
      } else {
        Scene::ClosePopup(open);
        open.clear();
      }
      state.ResumeTiming();
    }
    rt::Application::Step(1.0 / 60);
  }
  TearDown();
}
BENCHMARK(BM_FrameDuringPopupShowAndClose);

}  // namespace
