#pragma once
// The test server in a clean world: the layer registered, the --automation switch on with a free port,
// and helpers that send requests from another thread while the test's own thread runs the frames. The
// frames are run only while a job waits in the queue: a test synchronises on the queue, never on time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "RawHttp.h"
#include "runtime/Application.h"
#include "runtime/CommandLine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "testserver/Registration.h"
#include "testserver/commands/Commands.h"
#include "testserver/server/CommandCatalog.h"
#include "testserver/server/Job.h"
#include "testserver/server/Server.h"

namespace servertest {

// Sets the program's switches for the test, and puts the earlier ones back.
class AutomationSwitch {
 public:
  explicit AutomationSwitch(bool on, int port = 0) : saved_(rt::CommandLine::Current()) {
    rt::CommandLine c = saved_;
    c.automation = on;
    c.automationPort = port;
    rt::CommandLine::SetCurrent(c);
  }
  ~AutomationSwitch() { rt::CommandLine::SetCurrent(saved_); }

 private:
  rt::CommandLine saved_;
};

inline std::string ActionBody(const std::string& action, const nlohmann::json& params = nlohmann::json::object()) {
  return nlohmann::json{{"cmd", "action"}, {"action", action}, {"params", params}}.dump();
}

// Runs a command on the main thread as its job would, a frame after each step; the finished job.
// framesRun: the frames between its first step and its answer.
inline std::shared_ptr<QXH::Job> RunCommand(const std::string& name, const nlohmann::json& params = nlohmann::json::object(),
                                            int maxFrames = 3600, int* framesRun = nullptr) {
  std::unique_ptr<QXH::JobRequest> request;
  for (const auto& e : QXH::CommandCatalog::All())
    if (e.name == name) request = e.factory(params);
  auto job = std::make_shared<QXH::Job>(std::move(request));
  int frames = 0;
  for (;;) {
    job->Process();
    if (job->IsComplete() || frames >= maxFrames) break;
    rt::Application::Step(1.0 / 60.0);
    ++frames;
  }
  // As in the server, where a job's step is part of a frame: the frame goes on after the answer.
  rt::Application::Step(1.0 / 60.0);
  if (framesRun) *framesRun = frames;
  return job;
}

// The reply's value as a text (empty when it is no text), and its status number.
inline std::string Value(const QXH::Job& job) {
  auto r = job.Response();
  return r && r->Content().is_string() ? r->Content().get<std::string>() : std::string();
}
inline int Status(const QXH::Job& job) {
  auto r = job.Response();
  return r ? static_cast<int>(r->Status()) : -1;
}

}  // namespace servertest

class ServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<servertest::AutomationSwitch> automation;
  std::unique_ptr<rt::LogCapture> log;
  QXH::Server* server = nullptr;

  void SetUp() override {
    rt::ResetAll();
    automation = std::make_unique<servertest::AutomationSwitch>(true, 0);
    log = std::make_unique<rt::LogCapture>();
    RegisterTestServerLayer();
  }
  void TearDown() override {
    rt::ResetAll();  // destroys the server, which stops its listeners
    log.reset();
    automation.reset();
  }

  QXH::Server* StartServer() {
    rt::GameObject* go = rt::GameObject::Create(QXH::Server::kObjectName);
    server = go->AddComponent<QXH::Server>();
    return server;
  }
  int port() const { return server ? server->port() : 0; }
  static void Frame(double dt = 1.0 / 60.0) { rt::Application::Step(dt); }

  // Runs the client on its own thread and a frame whenever a job is queued, until the client is done
  // (a minute of wall time at most, for a loaded machine); frames counts the frames run.
  template <class F>
  auto Serving(F client, int* frames = nullptr) -> decltype(client()) {
    auto done = std::async(std::launch::async, client);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int n = 0;
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      if (server && server->QueuedJobCount() > 0) {
        Frame();
        ++n;
      } else {
        std::this_thread::yield();
      }
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the client got no answer in time";
        break;
      }
    }
    if (frames) *frames = n;
    return done.get();
  }

  servertest::RawReply Post(const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {},
                            int* frames = nullptr) {
    int p = port();
    return Serving([p, body, headers] { return servertest::Send(p, "POST", "/action/", body, headers); }, frames);
  }
};
