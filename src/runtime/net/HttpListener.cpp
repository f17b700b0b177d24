/*
 * Serves HTTP on a pool of connection threads and passes each request to the handler with the
 * longest matching path prefix. A handler runs either directly on the connection thread or on the
 * thread that calls PumpMainThread; in the second case the connection thread blocks on an exchange
 * until an answer arrives, the time runs out or the listener stops. The pump therefore has to be
 * called regularly while listening. One mutex guards the routes and the queue, each exchange has
 * its own, and handlers run with neither held.
 */
#include "runtime/net/HttpListener.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "runtime/Log.h"
#include "runtime/data/Encoding.h"

namespace rt::net {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "text/plain; charset=UTF-16" -> "utf-16".
std::string CharsetOf(std::string_view contentType) {
  // Lowering the whole header first lets BodyText compare the result with plain lower-case names.
  std::string lower = Lower(contentType);
  auto at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string value = lower.substr(at + 8);
  auto end = value.find_first_of("; ");
  if (end != std::string::npos) value.resize(end);
  // Strips the quotes of charset="utf-8"; the size check keeps a lone quote from counting as both
  // ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Joins byte pairs into units: 41 00 gives 0x0041 ("A") little-endian but 0x4100 big-endian. An
// odd last byte is dropped, so 5 bytes give 2 units.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]);
    auto b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  // A leading byte order mark is not text. It equals 0xFEFF only when the bytes were read in the
  // right order.
  if (!units.empty() && units.front() == 0xFEFF) units.erase(0, 1);
  return data::Utf16ToUtf8(units);
}

}  // namespace

// Decodes the body by the charset in Content-Type; with no charset, or one not listed here, it is
// read as UTF-8.
std::string HttpListenerRequest::BodyText() const {
  std::string charset = CharsetOf(GetHeader("Content-Type"));
  if (charset == "utf-16" || charset == "utf-16le" || charset == "unicode") {
    // Only plain "utf-16" lets the mark FE FF choose big-endian; without that mark it is read as
    // little-endian.
    bool big = charset == "utf-16" && body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFE &&
               static_cast<unsigned char>(body[1]) == 0xFF;
    return FromUtf16(body, big);
  }
  if (charset == "utf-16be") return FromUtf16(body, true);
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") {
    std::u16string units;
    // Latin-1 bytes have the same numbers as their Unicode code points, so 0xE9 becomes U+00E9.
    // ASCII is the lower half of the same table.
    for (char c : body) units += static_cast<char16_t>(static_cast<unsigned char>(c));
    return data::Utf16ToUtf8(units);
  }
  return data::DecodeUtf8(body);
}

// The first answer wins: a second one, or one that comes after the waiting side has closed the
// exchange, is discarded and returns false. The lock is released before the notify so the woken
// thread need not wait for it.
bool HttpExchange::Respond(HttpListenerResponse response) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || response_) return false;
    response_ = std::move(response);
  }
  cv_.notify_all();
  return true;
}

bool HttpExchange::answered() const {
  std::lock_guard lock(mutex_);
  return response_.has_value();
}

// True while Respond would still be accepted. Another thread can change that right after the call,
// so the result of Respond is what counts.
bool HttpExchange::open() const {
  std::lock_guard lock(mutex_);
  return !closed_ && !response_;
}

// Blocks the connection thread until an answer or the time limit; zero or negative seconds wait
// without limit. Returns nullopt when no answer came.
std::optional<HttpListenerResponse> HttpExchange::AwaitAndClose(double seconds) {
  std::unique_lock lock(mutex_);
  // Checked before sleeping and after each wake, so an answer given before the wait began is not
  // missed and a spurious wake does no harm.
  auto ready = [&] { return response_.has_value() || closed_; };
  if (seconds > 0)
    cv_.wait_for(lock, std::chrono::duration<double>(seconds), ready);
  else
    cv_.wait(lock, ready);
  // Closing and taking the answer happen under one lock, so no answer can be accepted and then
  // lost. Taking it empties response_, and from then on closed_ is what turns late answers away.
  closed_ = true;
  return std::exchange(response_, std::nullopt);
}

namespace {

// Each Handle function sets exactly one of the three callables; Serve and PumpMainThread choose
// the path by which one is set.
struct Route {
  std::string prefix;
  HttpListener::Handler handler;
  HttpListener::DeferredHandler deferred;
  HttpListener::Handler onConnection;
};

// Holds its own copy of the route, so replacing a handler does not affect requests already queued.
struct Queued {
  std::shared_ptr<HttpExchange> exchange;
  Route route;
};

HttpListenerResponse Plain(int status, std::string body) {
  HttpListenerResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "text/plain";
  return r;
}

void Fill(httplib::Response& res, const HttpListenerResponse& answer) {
  res.status = answer.status;
  // Headers that fail the check are left out without a log entry; the rest of the answer still
  // goes out.
  for (const auto& [name, value] : answer.headers)
    if (IsSafeHeader(name, value)) res.set_header(name, value);
  if (answer.chunkSize > 0) {
    // The library calls the provider after Fill has returned, so the body needs a copy that the
    // lambda keeps alive.
    auto body = std::make_shared<std::string>(answer.body);
    size_t slice = answer.chunkSize;
    res.set_chunked_content_provider(answer.contentType, [body, slice](size_t offset, httplib::DataSink& sink) {
      // With 10 bytes and a slice of 4, the calls write 4, 4 and 2 bytes, and the third also ends
      // the stream. An empty body ends it on the first call.
      if (offset < body->size()) {
        size_t n = std::min(slice, body->size() - offset);
        if (!sink.write(body->data() + offset, n)) return false;
        offset += n;
      }
      if (offset >= body->size()) sink.done();
      return true;
    });
  } else {
    res.set_content(answer.body, answer.contentType);
  }
  // An empty contentType means no such header at all, so the entry set along with the body is
  // removed.
  if (answer.contentType.empty()) res.headers.erase("Content-Type");
}

}  // namespace

// The queue holds exchanges not yet pumped, while waiting covers every one a connection thread
// blocks on, including those a deferred handler has taken. Stop needs the second list to release
// those threads.
struct HttpListener::Impl {
  mutable std::mutex mutex;  // routes, queue, state
  std::vector<Route> routes;
  std::deque<Queued> queue;
  std::vector<std::weak_ptr<HttpExchange>> waiting;
  HttpListenerOptions options;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  // Atomic because the server thread sets it without the mutex, which Start holds while polling
  // it.
  std::atomic<bool> threadDone{false};
  bool running = false;
  bool stopping = false;
  int port = 0;
  std::string error;

  // Exceptions end here as a logged 500 and do not reach the library.
  static HttpListenerResponse AnswerOnConnection(const HttpListener::Handler& handler, const HttpListenerRequest& request) {
    try {
      return handler(request);
    } catch (const std::exception& e) {
      Log::Exception(std::string("HttpListener handler for ") + request.path + ": " + e.what());
    } catch (...) {
      Log::Exception("HttpListener handler for " + request.path + ": unknown exception");
    }
    return Plain(500, "Internal Server Error");
  }

  // Call with the mutex held. With "/" and "/api" registered, "/api/x" goes to "/api"; so does
  // "/apix", since prefixes are compared as plain text. The result is a copy, so it stays valid
  // after unlocking even if the routes change.
  std::optional<Route> Match(const std::string& path) const {
    const Route* best = nullptr;
    for (const auto& route : routes)
      if (path.rfind(route.prefix, 0) == 0 && (!best || route.prefix.size() > best->prefix.size())) best = &route;
    if (!best) return std::nullopt;
    return *best;
  }

  // On a connection thread.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    HttpListenerRequest request;
    request.method = req.method;
    request.target = req.target;
    // "/a?x=1" gives path "/a" and query "x=1". Without a question mark, substr takes the whole
    // target as the path.
    auto mark = req.target.find('?');
    request.path = req.target.substr(0, mark);
    request.query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    request.body = req.body;
    request.remoteAddress = req.remote_addr;

    std::shared_ptr<HttpExchange> exchange;
    HttpListener::Handler direct;
    double wait = 0;
    {
      std::lock_guard lock(mutex);
      // Tested under the same lock that adds to waiting. Stop sets the flag and collects that list
      // in one step, so a request either sees the flag or gets Stop's answer.
      if (stopping) return Fill(res, Plain(503, "Service Unavailable"));
      auto route = Match(request.path);
      if (!route) return Fill(res, Plain(404, "Not Found"));
      if (route->onConnection) {
        direct = std::move(route->onConnection);
      } else {
        // The request moves into the exchange here; only the direct branch may still use the local
        // one below.
        exchange = std::make_shared<HttpExchange>(std::move(request));
        queue.push_back(Queued{exchange, std::move(*route)});
        waiting.push_back(exchange);
        wait = options.answerTimeoutSeconds;
      }
    }
    if (direct) return Fill(res, AnswerOnConnection(direct, request));
    // Waits without the listener's mutex, which the pump needs to reach this request.
    auto answer = exchange->AwaitAndClose(wait);
    {
      std::lock_guard lock(mutex);
      // After a timeout the exchange may still be queued; removing it keeps the pump from seeing a
      // request nobody waits for.
      std::erase_if(queue, [&](const Queued& q) { return q.exchange == exchange; });
      std::erase_if(waiting, [&](const std::weak_ptr<HttpExchange>& w) {
        auto p = w.lock();
        return !p || p == exchange;
      });
    }
    Fill(res, answer ? *answer : Plain(503, "Service Unavailable: no answer in time"));
  }
};

HttpListener::HttpListener() : impl_(std::make_unique<Impl>()) {}

HttpListener::~HttpListener() { Stop(); }

// Registering a prefix again replaces its route, whichever kind it was.
void HttpListener::Handle(std::string pathPrefix, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->routes, [&](const Route& r) { return r.prefix == pathPrefix; });
  impl_->routes.push_back(Route{std::move(pathPrefix), std::move(handler), nullptr, nullptr});
}

// The handler may keep the exchange and respond later from any thread, as long as it does so
// within the answer timeout.
void HttpListener::HandleDeferred(std::string pathPrefix, DeferredHandler handler) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->routes, [&](const Route& r) { return r.prefix == pathPrefix; });
  impl_->routes.push_back(Route{std::move(pathPrefix), nullptr, std::move(handler), nullptr});
}

// With more than one connection thread the handler can run several times at once, so it must guard
// any state it shares.
void HttpListener::HandleOnConnection(std::string pathPrefix, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->routes, [&](const Route& r) { return r.prefix == pathPrefix; });
  impl_->routes.push_back(Route{std::move(pathPrefix), nullptr, nullptr, std::move(handler)});
}

// Binds before returning, so a port in use shows up as false with the error set; accepting then
// runs on a separate thread. A call while already listening leaves the running server alone.
bool HttpListener::Start(const HttpListenerOptions& options) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->running) {
    impl_->error = "HttpListener: already listening";
    return false;
  }
  impl_->error.clear();
  impl_->options = options;
  impl_->stopping = false;
  auto server = std::make_unique<httplib::Server>();
  // A request waiting for the pump occupies one of these threads, so their number also limits how
  // many can wait at once.
  int threads = std::max(1, options.connectionThreads);
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server->set_payload_max_length(options.maxBodyBytes);
  if (options.refusalAnswer) {
    // Called for every answer of 400 and above; only the library's own refusals carry no body yet.
    auto refusal = options.refusalAnswer;
    httplib::Server::HandlerWithResponse onError = [refusal](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
      // Fill overwrites the status with the one in the refusal answer, so the original is saved
      // and put back.
      int status = res.status;
      Fill(res, refusal(status));
      res.status = status;
      return httplib::Server::HandlerResponse::Handled;
    };
    server->set_error_handler(std::move(onError));
  }
  // In seconds. An idle connection holds a pool thread until it times out, so the limits are
  // short.
  server->set_keep_alive_timeout(1);
  server->set_read_timeout(5);
  // Address reuse only: the library's default also shares the port (SO_REUSEPORT), which would let a
  // second listener bind it and take part of the connections instead of failing.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });
  Impl* impl = impl_.get();
  auto serve = [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
  // Every path goes to Serve, because the prefixes are matched there and not by the library.
  const std::string any = ".*";
  server->Get(any, serve);
  server->Post(any, serve);
  server->Put(any, serve);
  server->Patch(any, serve);
  server->Delete(any, serve);
  server->Options(any, serve);

  int port = options.port;
  // Port 0 lets the system pick a free port, and the number picked is what port() then reports.
  bool bound = port == 0 ? (port = server->bind_to_any_port(options.host)) > 0
                         : server->bind_to_port(options.host, port);
  if (!bound) {
    impl_->error = "HttpListener: cannot listen on " + options.host + ":" + std::to_string(options.port);
    return false;
  }
  impl_->port = port;
  impl_->server = std::move(server);
  impl_->running = true;
  httplib::Server* raw = impl_->server.get();
  // Cleared before the thread starts; a true left from an earlier run would end the wait below too
  // soon.
  impl_->threadDone = false;
  impl_->thread = std::thread([raw, impl] {
    raw->listen_after_bind();
    impl->threadDone = true;
  });
  // The server only honours stop() once its accept loop runs; wait for that so Stop() never hangs.
  while (!raw->is_running() && !impl_->threadDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Waiting requests are answered first, since the join lasts until their threads finish. The mutex
// is free during the join because those threads lock it to clean up. A handler running on a
// connection thread must not call this, as the join would wait for itself.
void HttpListener::Stop() {
  std::vector<std::shared_ptr<HttpExchange>> waiting;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->running) return;
    impl_->stopping = true;
    for (auto& w : impl_->waiting)
      if (auto p = w.lock()) waiting.push_back(p);
    impl_->queue.clear();
  }
  // Exchanges that already have an answer keep it; Respond just returns false for them.
  for (auto& exchange : waiting) exchange->Respond(Plain(503, "Service Unavailable"));
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  std::lock_guard lock(impl_->mutex);
  // The server goes only after the join, as its thread uses it until then. The routes stay for the
  // next Start.
  impl_->server.reset();
  impl_->waiting.clear();
  impl_->running = false;
  impl_->port = 0;
}

bool HttpListener::listening() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->running;
}

int HttpListener::port() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->port;
}

const std::string& HttpListener::error() const { return impl_->error; }

// Leaves out requests a running pump has already taken.
size_t HttpListener::queuedCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->queue.size();
}

// Runs the handlers on the calling thread and returns how many requests were handed over, failed
// ones included.
int HttpListener::PumpMainThread() {
  std::deque<Queued> batch;
  {
    std::lock_guard lock(impl_->mutex);
    // Taking the whole queue lets handlers run unlocked, so they may register routes or call Stop.
    // Requests arriving meanwhile wait for the next call.
    batch.swap(impl_->queue);
  }
  int handed = 0;
  for (auto& item : batch) {
    if (!item.exchange->open()) continue;  // given up while queued
    ++handed;
    try {
      if (item.route.deferred) {
        // Returning without an answer is fine here; the exchange stays open until someone responds
        // or its time runs out.
        item.route.deferred(item.exchange);
      } else if (item.route.handler) {
        item.exchange->Respond(item.route.handler(item.exchange->request()));
      }
    } catch (const std::exception& e) {
      Log::Exception(std::string("HttpListener handler for ") + item.exchange->request().path + ": " + e.what());
      // If a deferred handler responded before throwing, its answer stands and this one is
      // discarded.
      item.exchange->Respond(Plain(500, "Internal Server Error"));
    } catch (...) {
      Log::Exception("HttpListener handler for " + item.exchange->request().path + ": unknown exception");
      item.exchange->Respond(Plain(500, "Internal Server Error"));
    }
  }
  return handed;
}

}  // namespace rt::net
