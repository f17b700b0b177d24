// The test-automation server's costs on the main thread: a find by id among 500 elements, from the
// request's body to the reply's text (the frame it waits for left out); the page source of the play
// screen; and what the server adds to a frame with no job queued.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "testserver/server/RequestGuard.h"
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

// Request in, reply text out: what the connection's thread (the guard, the body's text, the queue) and
// the main thread (the job's step) do for one request, without the wait for the frame between them.
void FindById(benchmark::State& state, bool registered) {
  ServerWorld world(true);
  const std::string id = FiveHundredElements();
  const std::string body =
      nlohmann::json{{"cmd", "action"}, {"action", "FindElement"}, {"params", {{"strategy", "id"}, {"selector", id}}}}.dump();
  rt::net::HttpListenerRequest request;
  request.method = "POST";
  request.path = request.target = "/action/";
  request.headers = {{"Host", "127.0.0.1:14813"}, {"Content-Type", "application/json; charset=utf-8"},
                     {"Content-Length", std::to_string(body.size())}};
  request.body = body;
  size_t bytes = 0;
  for (auto _ : state) {
    if (!registered) {
      state.PauseTiming();
      QXH::JobRequest::ClearElements();
      state.ResumeTiming();
    }
    if (!QXH::RequestGuard::Refusal(request).empty()) state.SkipWithError("the request was refused");
    auto job = world.server->QueueActionRequest(request.BodyText());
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

// One request on its own connection, the whole answer read; false when the server could not be reached.
bool Ask(int port, const std::string& request) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  timeval tv{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  char buffer[4096];
  size_t got = 0;
  for (ssize_t n; ok && (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;) got += static_cast<size_t>(n);
  ::close(s);
  return ok && got > 0;
}

// A frame of an otherwise empty world while 100 clients ask at once, each again as soon as it has its
// answer: only "/alive/" (the connection threads' work alone), or half of them with a command (a job
// step in each frame). The CPU column is the main thread's own; "answers" counts what the clients got.
void FrameUnderHundredClients(benchmark::State& state, bool withCommands) {
  ServerWorld world(true);
  const int port = world.server->port();
  const std::string alive = "GET /alive/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string body = R"({"cmd":"action","action":"GetInterstitialZones","params":{}})";
  const std::string action = "POST /action/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
  std::atomic<bool> stop{false};
  std::atomic<long> answers{0}, failures{0};
  std::atomic<int> done{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 100; ++i)
    clients.emplace_back([&, i] {
      const std::string& request = withCommands && i % 2 ? action : alive;
      while (!stop) (Ask(port, request) ? answers : failures)++;
      ++done;
    });
  for (auto _ : state) rt::Application::Step(kFrame);
  stop = true;
  // Clients still waiting for their job get it from the frames that follow.
  while (done < 100) {
    rt::Application::Step(kFrame);
    std::this_thread::yield();
  }
  for (auto& c : clients) c.join();
  state.counters["answers"] = static_cast<double>(answers);
  state.counters["failures"] = static_cast<double>(failures);
}
void BM_FrameWithIdleServerUnder100Clients(benchmark::State& state) { FrameUnderHundredClients(state, false); }
void BM_FrameUnder100ClientsHalfWithCommands(benchmark::State& state) { FrameUnderHundredClients(state, true); }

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
BENCHMARK(BM_FrameWithIdleServerUnder100Clients)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameUnder100ClientsHalfWithCommands)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PageSourceOfThePlayScreen)->Unit(benchmark::kMillisecond);
