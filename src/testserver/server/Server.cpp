/*
 * Carries commands from HTTP connection threads to the main thread and their replies back. A
 * connection thread runs AcceptContext, which has QueueActionRequest put a shared Job in queue_
 * and then blocks in Await; on the main thread Update calls Step, which advances the front job and
 * removes it once complete. mutex_ guards the queue and accepting_, stateMutex_ the state and the
 * transition, and neither is held while a job is processed or a listener starts or stops. The
 * command table has to be filled before listening begins, and a stop closes and empties the queue
 * before it stops the listeners.
 */
#include "testserver/server/Server.h"

#include "runtime/CommandLine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "testserver/server/ActionDecoder.h"
#include "testserver/server/RequestGuard.h"

namespace QXH {

Server::Server() = default;

Server::~Server() {
  // Normally stopped when disabled; never leave connection threads calling into a destroyed server.
  if (!listeners_.empty()) StopServer();
}

Server* Server::Find() {
  rt::GameObject* go = rt::GameObject::Find(kObjectName);
  return go ? go->GetComponent<Server>() : nullptr;
}

std::string Server::ListenerURI() const {
  // While stopped port_ is 0, and the address then shows the default port 14813.
  return std::string("http://") + RequestGuard::kLoopbackV4 + ":" + std::to_string(port_ ? port_ : kDefaultPort);
}

bool Server::AcceptConnections() const { return !listeners_.empty(); }

Server::EServerState Server::State() const {
  std::lock_guard lock(stateMutex_);
  return state_;
}

Server::EServerStateTransition Server::CurrentTransition() const {
  std::lock_guard lock(stateMutex_);
  return transition_;
}

int Server::port() const { return port_; }

void Server::AddActionHandlers() {
  for (const CommandCatalog::Entry& e : CommandCatalog::All()) {
    bool known = false;
    // A name registered earlier is skipped, so a handler added by hand under a catalogue name
    // keeps its own factory.
    for (const std::string& name : requestCommands_) known = known || name == e.name;
    if (!known) AddActionHandler(e.name, e.factory);
  }
}

void Server::AddActionHandler(const std::string& name, CommandCatalog::Factory factory) {
  std::lock_guard lock(mutex_);
  // A repeated name replaces the factory in place, so names stay unique and table_ and
  // requestCommands_ keep the same order.
  for (auto& e : table_)
    if (e.name == name) {
      e.factory = std::move(factory);
      return;
    }
  table_.push_back({name, std::move(factory)});
  requestCommands_.push_back(name);
}

rt::net::HttpListenerResponse Server::Answer(const std::string& text, int status) const {
  rt::net::HttpListenerResponse res;
  res.status = status;
  res.body = text;
  res.contentType.clear();  // none, as drivers expect
  res.chunkSize = kSliceBytes;
  return res;
}

bool Server::StartServer() {
  const rt::CommandLine& options = rt::CommandLine::Current();
  if (!options.automation) {
    rt::Log::Warning(
        "Server: the player's profile carries the test flag, but the program was not started with --automation: "
        "the test-automation server does not listen");
    return false;
  }
  auto makeListener = [this](const char* host, int port) -> std::unique_ptr<rt::net::HttpListener> {
    auto listener = std::make_unique<rt::net::HttpListener>();
    auto serve = [this](const rt::net::HttpListenerRequest& request) { return AcceptContext(request); };
    listener->HandleOnConnection("/alive", serve);
    listener->HandleOnConnection("/action", serve);
    rt::net::HttpListenerOptions o;
    o.host = host;
    o.port = port;
    o.maxBodyBytes = ActionDecoder::kMaxBodyBytes;
    o.connectionThreads = 4;
    o.refusalAnswer = [this](int status) {
      rt::Log::Warning("Server: refused a request the HTTP layer could not take (status " + std::to_string(status) + ")");
      rt::net::HttpListenerResponse r = Answer(Responses::ErrorResponse().ToText(), status);
      r.chunkSize = 0;
      return r;
    };
    if (!listener->Start(o)) {
      rt::Log::Error("Server: cannot listen on " + std::string(host) + ": " + listener->error());
      return nullptr;
    }
    return listener;
  };
  auto v4 = makeListener(RequestGuard::kLoopbackV4, options.automationPort);
  if (!v4) return false;
  // Read back from the listener, so that the IPv6 listener and ListenerURI use the port in use.
  port_ = v4->port();
  {
    // Set only once the IPv4 listener has started: a failed start leaves the queue closed.
    std::lock_guard lock(mutex_);
    accepting_ = true;
  }
  listeners_.push_back(std::move(v4));
  // The same port on the IPv6 loopback when the machine has one.
  if (auto v6 = makeListener(RequestGuard::kLoopbackV6, port_))
    listeners_.push_back(std::move(v6));
  else
    rt::Log::Warning("Server: listening on the IPv4 loopback only");
  Started.Invoke();
  rt::Log::Info("Server: Started QXH Server");
  return true;
}

void Server::AbandonQueued(const std::string& message) {
  // The queue is taken whole under the lock but abandoned outside it, so a connection that wakes
  // can take mutex_ in AcceptContext at once.
  std::deque<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(queue_);
  }
  for (auto& job : jobs) job->Abandon(message);
}

void Server::StopServer() {
  {
    // Closed before the queue is emptied: a job queued after that sweep would be abandoned by
    // nobody, and its connection could hold up the listener's stop for the full 300 seconds.
    std::lock_guard lock(mutex_);
    accepting_ = false;
  }
  // Waiting connections get their error reply first, so stopping the listeners never waits on them.
  AbandonQueued("Server: stopped");
  for (auto& listener : listeners_) listener->Stop();
  listeners_.clear();
  port_ = 0;
  announced_ = false;
  Stopped.Invoke();
  rt::Log::Info("Server: Stopped QXH Server");
}

void Server::CloseServer() { rt::Log::Info("Server: Closing QXH Server"); }

// Claims the transition under stateMutex_, then releases it for the work itself. StartServer and
// StopServer invoke events, and a handler that reads State would deadlock on the mutex if it were
// still held. Such a handler still sees the old state, with transition_ telling what is under way.
// Asking for the transition already running, or for the state already reached, does nothing.
void Server::Transition(EServerStateTransition transition) {
  {
    std::lock_guard lock(stateMutex_);
    if (transition == EServerStateTransition::NONE || transition == transition_) return;
    if (transition == EServerStateTransition::STARTING && (state_ == EServerState::STARTED || startRefused_)) return;
    if (transition == EServerStateTransition::STOPPING && state_ == EServerState::STOPPED) return;
    transition_ = transition;
  }
  if (transition == EServerStateTransition::STARTING) {
    bool started = StartServer();
    std::lock_guard lock(stateMutex_);
    state_ = started ? EServerState::STARTED : EServerState::STOPPED;
    // Without the switch the run never listens; a port that was taken may be free at the next enable.
    if (!started && !rt::CommandLine::Current().automation) startRefused_ = true;
    transition_ = EServerStateTransition::NONE;
  } else {
    StopServer();
    std::lock_guard lock(stateMutex_);
    state_ = EServerState::STOPPED;
    transition_ = EServerStateTransition::NONE;
  }
}

rt::data::Result<std::shared_ptr<Job>> Server::QueueActionRequest(std::string_view body) {
  using Out = rt::data::Result<std::shared_ptr<Job>>;
  // Decoded before the lock is taken, so a large body does not hold up Step on the main thread.
  auto decoded = ActionDecoder::Decode(body);
  if (!decoded) return Out::Fail(decoded.error());
  std::lock_guard lock(mutex_);
  if (!accepting_) return Out::Fail("Server: not listening");
  // The job in progress stays at the front and counts too: with 1000 in the queue, the next is
  // refused.
  if (queue_.size() >= kMaxQueuedJobs)
    return Out::Fail("Server: the job queue is full (" + std::to_string(kMaxQueuedJobs) + " jobs)");
  const CommandCatalog::Factory* factory = nullptr;
  for (const auto& e : table_)
    if (e.name == decoded->action) factory = &e.factory;
  std::unique_ptr<JobRequest> request;
  if (factory) {
    if (!decoded->params) return Out::Fail("JobRequest cannot assign null data");
    // The factory runs with mutex_ held, so it must not call back into a method that locks it,
    // such as QueuedJobCount.
    request = (*factory)(std::move(*decoded->params));
  } else {
    rt::Log::Warning("Server: unhandled action: " + LogSafe(decoded->action));
  }
  auto job = std::make_shared<Job>(std::move(request));
  queue_.push_back(job);
  return Out::Ok(std::move(job));
}

size_t Server::QueuedJobCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

rt::net::HttpListenerResponse Server::AcceptContext(const rt::net::HttpListenerRequest& request) {
  const std::string error = Responses::ErrorResponse().ToText();
  // The guard comes before the path is looked at, so even "/alive" is refused with 403 to a caller
  // it turns away.
  if (std::string refusal = RequestGuard::Refusal(request); !refusal.empty()) {
    rt::Log::Warning(refusal);
    return Answer(error, 403);
  }
  if (request.path.rfind("/alive", 0) == 0) return Answer(kReadyText);
  // Both path tests are prefix tests, so "/action/x" counts as an action. Any other path gets the
  // error text under HTTP status 200, as do the failures below: only the body tells the driver.
  if (request.path.rfind("/action", 0) != 0) return Answer(error);
  auto job = QueueActionRequest(request.BodyText());
  if (!job) {
    rt::Log::Error(job.error());
    return Answer(error);
  }
  if (!(*job)->Await(kAnswerWaitSeconds)) {
    rt::Log::Error("Server: no answer in time for a queued command");
    return Answer(error);
  }
  auto reply = (*job)->Response();
  rt::net::HttpListenerResponse answer = Answer(reply ? reply->ToText() : error);
  {
    // A stopping listener ends chunked answers early; the last answers go out whole.
    std::lock_guard lock(mutex_);
    if (!accepting_) answer.chunkSize = 0;
  }
  return answer;
}

// Holds the lock only to copy the head and later to remove it, so connections can queue jobs while
// a command runs. The copied shared_ptr keeps the job alive even if the queue is emptied
// meanwhile.
void Server::Step() {
  std::shared_ptr<Job> head;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    head = queue_.front();
  }
  if (head->State() == Job::EState::IDLE)
    rt::Log::Info("Process." + (head->Request() ? head->Request()->FullName() : std::string("(no command)")));
  head->Process();
  if (head->IsComplete()) {
    std::lock_guard lock(mutex_);
    // Processing may have stopped the server and emptied the queue; comparing with head keeps this
    // from removing a different job.
    if (!queue_.empty() && queue_.front() == head) queue_.pop_front();
  }
}

// Has to come before OnEnable starts listening: a command that arrived with the table empty would
// get a job without a request.
void Server::Awake() { AddActionHandlers(); }

void Server::OnEnable() { Transition(EServerStateTransition::STARTING); }

void Server::OnDisable() { Transition(EServerStateTransition::STOPPING); }

void Server::OnDestroy() { CloseServer(); }

void Server::Update() {
  // StopServer clears announced_, so each new start is announced once.
  if (!announced_ && State() == EServerState::STARTED) {
    announced_ = true;
    rt::Log::Info("Server started. Listening on URI: " + std::string(RequestGuard::kLoopbackV4) + ":" + std::to_string(port_));
  }
  Step();
}

}  // namespace QXH
