#pragma once
// The test-automation server: the component on the object "AppiumServer", which the profile makes when
// the player's user level carries the test flag. It listens for an outside test driver on the loopback
// interface only (127.0.0.1 and ::1; the host is no setting) and only when the program was started with
// --automation; without the switch it logs that and nothing listens.
//
// Two paths: a request whose path begins with "/alive" is answered "Appium-QXH Socket Server Ready";
// one under "/action" carries a command as JSON. The listener's connection thread reads and checks the
// request, turns the command into a job and queues it; the main thread runs the head job once per frame
// (Update), one step a frame, until it answers; the connection thread then sends the reply in the text
// form of ReplyText.h, chunked in slices of at most 1000 bytes. Jobs run one at a time, in the order they
// came. Refused with the error reply, the listener staying up: a Host other than loopback or a request
// from a web page (RequestGuard.h), a body over 1 MiB, JSON nested deeper than 64, a queue of 1000 jobs.
//
// Unlike the protocol's first form, a command's reply keeps its own status: a failed command answers 13
// with its message, never "0".
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/data/Result.h"
#include "runtime/net/HttpListener.h"
#include "runtime/ui/UIEvent.h"
#include "testserver/server/CommandCatalog.h"
#include "testserver/server/Job.h"

namespace QXH {

class Server : public rt::Behaviour {
  RT_COMPONENT(Server, rt::Behaviour, "QXH.Server")

 public:
  enum class EServerState { STOPPED = 0, STARTED = 1 };
  enum class EServerStateTransition { NONE = 0, STOPPING = 1, STARTING = 2 };

  static constexpr const char* kObjectName = "AppiumServer";
  static constexpr int kDefaultPort = 14813;
  static constexpr const char* kReadyText = "Appium-QXH Socket Server Ready";
  static constexpr size_t kSliceBytes = 1000;
  static constexpr size_t kMaxQueuedJobs = 1000;
  // How long a connection waits for its job before it answers the error reply.
  static constexpr double kAnswerWaitSeconds = 300;
  // The driver's scale of screen coordinates; nothing reads it.
  static constexpr float DeviceScreenScalar = 1;

  Server();
  ~Server() override;

  // The server on the object "AppiumServer", or null.
  static Server* Find();

  // "http://127.0.0.1:<port>".
  std::string ListenerURI() const;
  bool AcceptConnections() const;
  EServerState State() const;
  EServerStateTransition CurrentTransition() const;
  // The port listened on (0 while stopped).
  int port() const;
  rt::ui::Event<> Started;
  rt::ui::Event<> Stopped;

  // The registered command names, in registration order.
  const std::vector<std::string>& requestCommands() const { return requestCommands_; }
  // Registers every command of the catalogue not registered yet.
  void AddActionHandlers();
  void AddActionHandler(const std::string& name, CommandCatalog::Factory factory);

  // Starts listening (false, logged, when the switch is missing or the port cannot be bound).
  bool StartServer();
  void StopServer();
  // When the object is destroyed: only logs.
  void CloseServer();
  // The guarded start (STARTING, from STOPPED) or stop (STOPPING, from STARTED).
  void Transition(EServerStateTransition transition);

  // Any thread: reads the body and queues its job (with no request when the command is not registered);
  // a refusal is its message.
  rt::data::Result<std::shared_ptr<Job>> QueueActionRequest(std::string_view body);
  size_t QueuedJobCount() const;
  // Connection thread: the whole answer to one request.
  rt::net::HttpListenerResponse AcceptContext(const rt::net::HttpListenerRequest& request);

  // Main thread, each frame: one step of the head job.
  void Step();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  rt::net::HttpListenerResponse Answer(const std::string& text, int status = 200) const;
  void AbandonQueued(const std::string& message);

  std::vector<std::string> requestCommands_;
  std::vector<CommandCatalog::Entry> table_;

  mutable std::mutex mutex_;  // the queue, the table once listening, accepting_
  std::deque<std::shared_ptr<Job>> queue_;
  bool accepting_ = false;

  mutable std::mutex stateMutex_;
  EServerState state_ = EServerState::STOPPED;
  EServerStateTransition transition_ = EServerStateTransition::NONE;
  bool startRefused_ = false;
  bool announced_ = false;

  std::vector<std::unique_ptr<rt::net::HttpListener>> listeners_;
  int port_ = 0;
};

}  // namespace QXH
