// The level editor as a designer works it, on the program's main scene: a paint stroke across the whole
// grid with the mouse held (one cell a frame, snake-wise over all 81 cells), each frame's thread CPU time
// including the draw list of the editor's camera; and loading a shipped level into the cells and goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchSupport.h"
#include "app/Registration.h"
#include "app/root/EngineScenes.h"
#include "editor/Registration.h"
#include "editor/cells/LECell.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/net/Reachability.h"
#include "runtime/ui/RectTransform.h"
#include "screens/scene/Scene.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "tutorial/Registration.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct EditorWorld {
  LevelEditorSceneHandler* editor = nullptr;
  rt::Camera* cam = nullptr;
  rt::DrawList list;
  std::unique_ptr<rt::LogCapture> log;

  EditorWorld() {
    rt::ResetAll();
    log = std::make_unique<rt::LogCapture>();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Audio::SetHeadless(true);
    rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
    rt::Screen::SetSize(1280, 800);
    Pallomir::Diagnostics::VendorCrashReporter::Install();
    Pallomir::Module::RegisterTemplate();
    RegisterServicesLayer();
    RegisterAppLayer();
    RegisterPopupsLayer();
    RegisterTutorialLayer();
    RegisterTestServerLayer();
    RegisterEditorLayer();
    rt::SceneManager::LoadScene(EngineScenes::kPlay);
    for (int i = 0; i < 600 && !Scene::CurrentScene(); ++i) Step();
    if (getenv("NOEDIT")) { for (int i = 0; i < 120; ++i) Step(); cam = Scene::SceneCamera(); return; }
    Scene::ChangeTo(LevelEditorSceneHandler::kSceneName);
    for (int i = 0; i < 600 && (Scene::IsChangingScene() || !Scene::CurrentScene() ||
                                Scene::CurrentScene()->name() != LevelEditorSceneHandler::kSceneName);
         ++i)
      Step();
    for (int i = 0; i < 30; ++i) Step();
    editor = LevelEditorSceneHandler::Instance();
    cam = editor ? editor->cam.get() : nullptr;
  }
  ~EditorWorld() {
    log.reset();
    rt::ResetAll();
  }
  void Step() {
    rt::Application::Step(kFrame);
    if (cam) rt::Graphics::BuildDrawList(*cam, 1280, 800, list);
  }
  rt::Vector2 CellPoint(int i) const {
    auto corners = rt::ui::RectTransform::Of(editor->cells[static_cast<size_t>(i)]->gameObject())->GetWorldCorners();
    rt::Vector3 p = cam->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    return {p.x, p.y};
  }
  // The palette entry becomes the current tool.
  void Choose(const char* name) {
    rt::GameObject* entry = rt::GameObject::Find(name);
    if (!entry) return;
    auto corners = rt::ui::RectTransform::Of(entry)->GetWorldCorners();
    rt::Vector3 p3 = cam->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    const rt::Vector2 p{p3.x, p3.y};
    rt::Input::InjectMouseMove(p);
    Step();
    rt::Input::InjectMouseButton(0, true, p);
    Step();
    rt::Input::InjectMouseButton(0, false, p);
    Step();
  }
};

// The 81 cells in a snake: along the bottom row, back along the next, and so on.
int SnakeCell(int step) {
  const int y = (step / 9) % 9;
  const int x = (y % 2 == 0) ? step % 9 : 8 - step % 9;
  return x + 9 * y;
}

void Stroke(benchmark::State& state, const char* tool) {
  EditorWorld world;
  if (!world.editor || !world.cam) {
    state.SkipWithError("the editor did not open");
    return;
  }
  world.Choose(tool);
  rt::Input::InjectMouseMove(world.CellPoint(0));
  world.Step();
  rt::Input::InjectMouseButton(0, true, world.CellPoint(0));
  world.Step();
  int step = 1;
  double total = 0, worst = 0;
  long long frames = 0;
  for (auto _ : state) {
    rt::Input::InjectMouseMove(world.CellPoint(SnakeCell(step++)));
    const double t0 = bench::ThreadCpuSeconds();
    world.Step();
    const double us = (bench::ThreadCpuSeconds() - t0) * 1e6;
    total += us;
    worst = std::max(worst, us);
    ++frames;
  }
  rt::Input::InjectMouseButton(0, false, world.CellPoint(SnakeCell(step)));
  world.Step();
  state.counters["cpu us/frame"] = total / static_cast<double>(std::max(1LL, frames));
  state.counters["worst cpu us"] = worst;
}

// A frame in which the held mouse enters the next cell and paints it with a green normal piece.
void BM_EditorPaintStrokeFrame(benchmark::State& state) { Stroke(state, "Piece_NormalPiece"); }
BENCHMARK(BM_EditorPaintStrokeFrame)->Iterations(8100)->Unit(benchmark::kMicrosecond);

// The same with a layered panel (the cell's panel, piece and background all change).
void BM_EditorPaintStrokeFramePanel(benchmark::State& state) { Stroke(state, "Panel_FrostPanel"); }
BENCHMARK(BM_EditorPaintStrokeFramePanel)->Iterations(810)->Unit(benchmark::kMicrosecond);

// Loading a shipped level (the folder's index of levels already made by an earlier load): the theme's
// file read and checked, the cells and the goals filled and shown.
void BM_EditorLoadLevel(benchmark::State& state) {
  EditorWorld world;
  if (!world.editor) {
    state.SkipWithError("the editor did not open");
    return;
  }
  world.editor->SetFolder(std::string(NIB_RESOURCE_DIR) + "/Data/text");
  world.editor->LoadLevel(1);
  int n = 0;
  double total = 0, worst = 0;
  long long loads = 0;
  for (auto _ : state) {
    const int level = 1 + (n++ * 37) % 1120;
    const double t0 = bench::ThreadCpuSeconds();
    const bool ok = world.editor->LoadLevel(level);
    const double ms = (bench::ThreadCpuSeconds() - t0) * 1e3;
    if (!ok) state.SkipWithError("a level did not load");
    total += ms;
    worst = std::max(worst, ms);
    ++loads;
  }
  state.counters["cpu ms/load"] = total / static_cast<double>(std::max(1LL, loads));
  state.counters["worst cpu ms"] = worst;
}
BENCHMARK(BM_EditorLoadLevel)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The editor on screen and nothing happening: what every frame costs before a paint adds to it.
void BM_EditorIdleFrame(benchmark::State& state) {
  EditorWorld world;
  double total = 0;
  long long frames = 0;
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuSeconds();
    world.Step();
    total += (bench::ThreadCpuSeconds() - t0) * 1e6;
    ++frames;
  }
  state.counters["cpu us/frame"] = total / static_cast<double>(std::max(1LL, frames));
}
BENCHMARK(BM_EditorIdleFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
}  // namespace
