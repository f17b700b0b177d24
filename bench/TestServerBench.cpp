// The test-automation server's costs on the main thread: a find by id among 500 elements, from the
// request's body to the reply's text (the frame it waits for left out); the page source of the play
// screen; and what the server adds to a frame with no job queued.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "app/root/EngineScenes.h"
#include "editor/Registration.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/CommandLine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/tk/UIItem.h"
#include "runtime/net/Reachability.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "screens/scene/Scene.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "testserver/commands/PageSource.h"
#include "testserver/server/CommandCatalog.h"
#include "testserver/server/Job.h"
#include "testserver/server/Server.h"
#include "tutorial/Registration.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A started server on a free loopback port (the switch set for the run), in a world of its own.
struct ServerWorld {
  rt::CommandLine saved = rt::CommandLine::Current();
  QXH::Server* server = nullptr;
  explicit ServerWorld(bool withServer) {
    rt::ResetAll();
    rt::Log::SetStderr(false);
    RegisterTestServerLayer();
    rt::CommandLine c = saved;
    c.automation = true;
    c.automationPort = 0;
    rt::CommandLine::SetCurrent(c);
    if (withServer) server = rt::GameObject::Create(QXH::Server::kObjectName)->AddComponent<QXH::Server>();
  }
  ~ServerWorld() {
    rt::ResetAll();
    rt::CommandLine::SetCurrent(saved);
    rt::Log::SetStderr(true);
  }
};

// 500 buttons on one canvas; returns the instance id of the last one's transform.
std::string FiveHundredElements() {
  rt::GameObject* canvas = rt::GameObject::Create("Canvas");
  canvas->AddComponent<rt::ui::Canvas>();
  std::string last;
  for (int i = 0; i < 500; ++i) {
    rt::GameObject* go = rt::GameObject::Create("Button" + std::to_string(i), canvas->transform());
    rt::ui::RectTransform::Of(go);
    go->AddComponent<rt::ui::Button>();
    last = std::to_string(go->transform()->GetInstanceID());
  }
  return last;
}

// Body in, reply text out: what the main thread and the connection's thread do for one request,
// without the wait for the frame between them.
void FindById(benchmark::State& state, bool registered) {
  ServerWorld world(true);
  const std::string id = FiveHundredElements();
  const std::string body =
      nlohmann::json{{"cmd", "action"}, {"action", "FindElement"}, {"params", {{"strategy", "id"}, {"selector", id}}}}.dump();
  size_t bytes = 0;
  for (auto _ : state) {
    if (!registered) {
      state.PauseTiming();
      QXH::JobRequest::ClearElements();
      state.ResumeTiming();
    }
    auto job = world.server->QueueActionRequest(body);
    world.server->Step();
    bytes += (*job)->Response()->ToText().size();
  }
  benchmark::DoNotOptimize(bytes);
}

void BM_FindElementByIdAmong500(benchmark::State& state) { FindById(state, true); }
// The id met for the first time: resolved by walking every loaded object.
void BM_FindElementByIdAmong500FirstTime(benchmark::State& state) { FindById(state, false); }

// One frame of an otherwise empty world, with the server listening and its queue empty, and without.
void FrameOfEmptyWorld(benchmark::State& state, bool withServer) {
  ServerWorld world(withServer);
  for (int i = 0; i < 3; ++i) rt::Application::Step(kFrame);
  for (auto _ : state) rt::Application::Step(kFrame);
}
void BM_FrameWithIdleServer(benchmark::State& state) { FrameOfEmptyWorld(state, true); }
void BM_FrameWithoutServer(benchmark::State& state) { FrameOfEmptyWorld(state, false); }

// The server's own step with nothing queued: its whole share of such a frame.
void BM_IdleServerStep(benchmark::State& state) {
  ServerWorld world(true);
  rt::Application::Step(kFrame);
  for (auto _ : state) world.server->Step();
}

// The page source of the play screen with the first level under way, in the game as the program
// builds it (the lesson of level 1 skipped).
void BM_PageSourceOfThePlayScreen(benchmark::State& state) {
  rt::LogCapture quiet;
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::Audio::SetHeadless(true);
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
  Pallomir::Diagnostics::VendorCrashReporter::Install();
  Pallomir::Module::RegisterTemplate();
  RegisterServicesLayer();
  RegisterAppLayer();
  RegisterPopupsLayer();
  RegisterTutorialLayer();
  RegisterTestServerLayer();
  RegisterEditorLayer();
  rt::Prefs::SetString("TOS_Agreed", "yes");
  rt::SceneManager::LoadScene(EngineScenes::kPlay);
  auto settled = [](const char* name) {
    rt::GameObject* s = Scene::CurrentScene();
    return s && s->name() == name && !Scene::IsChangingScene();
  };
  for (int i = 0; i < 600 && !settled("MainScene"); ++i) rt::Application::Step(kFrame);
  rt::GameObject* start = rt::GameObject::Find("btnStart");
  if (auto* item = start ? start->GetComponent<rt::tk::UIItem>() : nullptr) item->SimulateClick();
  for (int i = 0; i < 600 && !settled("PlayScene"); ++i) rt::Application::Step(kFrame);
  for (int i = 0; i < 240; ++i) rt::Application::Step(kFrame);
  if (!settled("PlayScene")) state.SkipWithError("the play screen did not open");
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = QXH::Requests::PageSource::Build();
    bytes = text ? text->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  rt::ResetAll();
}

}  // namespace

BENCHMARK(BM_FindElementByIdAmong500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindElementByIdAmong500FirstTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleServerStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageSourceOfThePlayScreen)->Unit(benchmark::kMillisecond);
