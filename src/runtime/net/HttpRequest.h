#pragma once
// An HTTP request run on a worker thread (libcurl), observed as an AsyncOperation: a routine may yield
// it, or OnCompleted runs a callback on the main thread. Results are readable once isDone().
//
// Only http and https URLs are fetched (redirects too); certificates are verified.
#include <atomic>
#include <memory>
#include <string>

#include "runtime/AsyncOperation.h"
#include "runtime/net/HttpHeaders.h"

namespace rt::net {

enum class HttpMethod { Get, Post, Put, Delete, Head };

const char* HttpMethodName(HttpMethod method);

class HttpRequest : public AsyncOperation {
 public:
  static constexpr double kDefaultTimeoutSeconds = 30.0;

  struct Options {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    HttpHeaders headers;
    // Whole request, connection included; 0 or less waits without limit.
    double timeoutSeconds = kDefaultTimeoutSeconds;
    // Above 0: a response body longer than this ends the transfer with the error "Response too large"
    // (and no body), so a download from outside cannot take the memory it likes.
    size_t maxBodyBytes = 0;
  };

  // Each starts at once. A URL that cannot be parsed (or that is not http/https), or a header holding a
  // line break, gives an operation that is already done with an error text.
  static std::shared_ptr<HttpRequest> Send(Options options);
  static std::shared_ptr<HttpRequest> Get(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType,
                                           double timeoutSeconds = kDefaultTimeoutSeconds);
  static std::shared_ptr<HttpRequest> Put(std::string url, std::string body, std::string contentType,
                                          double timeoutSeconds = kDefaultTimeoutSeconds);
  static std::shared_ptr<HttpRequest> Delete(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);
  static std::shared_ptr<HttpRequest> Head(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);

  ~HttpRequest() override;

  HttpMethod method() const { return options_.method; }
  const std::string& url() const { return options_.url; }
  double timeoutSeconds() const { return options_.timeoutSeconds; }
  const HttpHeaders& requestHeaders() const { return options_.headers; }

  // The rest is empty (0, "", none) until the request is done.
  // The final response's status (after redirects); 0 when no response arrived.
  int statusCode() const;
  // Empty on success. A transport failure ("Cannot connect: ...", "Request timeout: ...", "Malformed
  // URL: ...", "Response too large: ...") or an error status as "<code> <phrase>", e.g. "404 Not Found".
  const std::string& error() const;
  bool isTimeout() const;
  // No response at all (bad URL, refused, timeout, aborted); the body is then empty.
  bool isNetworkError() const;
  // A response with status 400 or above; its body is kept.
  bool isHttpError() const;
  const std::string& body() const;
  const HttpHeaders& responseHeaders() const;
  std::string GetResponseHeader(std::string_view name) const { return FindHeader(responseHeaders(), name); }

  // Ends the transfer soon; the request then finishes with the error "Request aborted".
  void Abort() { aborted_.store(true, std::memory_order_release); }

  struct Outcome {
    int status = 0;
    std::string error;
    bool timeout = false;
    bool networkError = false;
    std::string body;
    HttpHeaders headers;
  };

 private:
  explicit HttpRequest(Options options) : options_(std::move(options)) {}
  void Complete(Outcome outcome);
  void Run();

  Options options_;
  std::atomic<bool> aborted_{false};
  Outcome outcome_;  // written by the worker before Finish(), read after isDone()
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace rt::net
