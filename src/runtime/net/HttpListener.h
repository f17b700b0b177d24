#pragma once
// An in-process HTTP server (cpp-httplib) on its own threads, bound to loopback by default. Requests are
// answered on the MAIN thread: a connection thread queues the request and waits, and the owner calls
// PumpMainThread() once per frame to hand queued requests to their handlers. A request nobody answers in
// time gets 503, a body over the size limit 413, a path no handler claims 404. A handler may also run
// on the connection's thread instead (HandleOnConnection).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/net/HttpHeaders.h"

namespace rt::net {

struct HttpListenerRequest {
  std::string method;
  std::string path;    // the raw path, without the query
  std::string target;  // the raw request target as sent (path and query)
  std::string query;   // the raw query without "?"
  HttpHeaders headers;
  std::string body;  // bytes as received; decode with the declared character set
  std::string remoteAddress;
  std::string GetHeader(std::string_view name) const { return FindHeader(headers, name); }
  // The body as UTF-8 text, decoded with the charset the Content-Type declares (UTF-8 when none;
  // also UTF-16LE/BE and ISO-8859-1). An unknown charset is read as UTF-8.
  std::string BodyText() const;
};

struct HttpListenerResponse {
  int status = 200;
  std::string body;
  // Empty: the server's default, "text/plain" (when there is a body).
  std::string contentType;
  HttpHeaders headers;
  // Above 0: chunked transfer, written in slices of at most that many bytes.
  size_t chunkSize = 0;
};

// One request waiting for its answer. Respond may be called from any thread, once; it answers false when
// the request was already answered or given up (timeout, listener stopped).
class HttpExchange {
 public:
  explicit HttpExchange(HttpListenerRequest request) : request_(std::move(request)) {}
  const HttpListenerRequest& request() const { return request_; }
  bool Respond(HttpListenerResponse response);
  bool answered() const;
  // False once answered or given up.
  bool open() const;

  // For the listener: waits until answered or the time is up (seconds <= 0: no limit), then closes the
  // exchange; none when unanswered.
  std::optional<HttpListenerResponse> AwaitAndClose(double seconds);

 private:
  HttpListenerRequest request_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<HttpListenerResponse> response_;
  bool closed_ = false;
};

struct HttpListenerOptions {
  std::string host = "127.0.0.1";
  // 0 picks a free port; port() tells which.
  int port = 0;
  size_t maxBodyBytes = 1024 * 1024;
  // How long a connection waits for the main thread's answer before it answers 503 (<= 0: no limit).
  double answerTimeoutSeconds = 10.0;
  int connectionThreads = 4;
  // The answer to a request the HTTP layer refuses before any handler sees it (413 for a body over the
  // limit, 400 for a malformed request), from the status; unset keeps the library's empty answer.
  std::function<HttpListenerResponse(int status)> refusalAnswer;
};

class HttpListener {
 public:
  // Runs on the main thread inside PumpMainThread; its result is the answer.
  using Handler = std::function<HttpListenerResponse(const HttpListenerRequest&)>;
  // Runs on the main thread; answers through the exchange, then or in a later frame.
  using DeferredHandler = std::function<void(std::shared_ptr<HttpExchange>)>;

  HttpListener();
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Requests whose raw path starts with the prefix go to the handler; the longest matching prefix wins.
  void Handle(std::string pathPrefix, Handler handler);
  void HandleDeferred(std::string pathPrefix, DeferredHandler handler);
  // Runs on the connection's own thread, which waits for its result: for an owner that hands the
  // request to the main thread its own way. It must be thread-safe and must not wait for Stop().
  void HandleOnConnection(std::string pathPrefix, Handler handler);

  // False (with error()) when the address cannot be bound or it already listens.
  bool Start(const HttpListenerOptions& options = {});
  // Answers every waiting request with 503 and stops; safe to call twice.
  void Stop();
  bool listening() const;
  int port() const;
  const std::string& error() const;

  // Main thread: hands every queued request to its handler; returns how many were handed over.
  int PumpMainThread();
  // Requests queued and not yet handed over.
  size_t queuedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::net
