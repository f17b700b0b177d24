/*
 * Runs HTTP transfers with libcurl, one worker thread each, and publishes each result through the
 * AsyncOperation base. Send checks the URL and headers on the caller's thread. A bad request is
 * completed there and then, while a good one goes to Workers, whose thread calls Run. Run sets up
 * a curl handle and blocks in curl_easy_perform, during which the callbacks fill a local Outcome
 * through a Transfer. Complete then moves that Outcome into the request before signalling the end,
 * and the accessors stay empty until isDone(). Abort and process exit both reach a running
 * transfer through the progress callback.
 */
#include "runtime/net/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <thread>

namespace rt::net {
namespace {

// The accessors return references, so the "not done yet" answers need objects that outlive the
// call.
const std::string kEmpty;
const HttpHeaders kNoHeaders;
// Set at exit; a plain global so transfers can read it while the worker list is being torn down.
std::atomic<bool> g_shuttingDown{false};

// Worker threads of running requests. At exit every transfer is aborted (through the progress callback)
// and joined, so no thread outlives the process's statics.
class Workers {
 public:
  static Workers& Instance() {
    static Workers workers;
    return workers;
  }

  // Finished threads are joined here, on the next Start, so one that has ended stays in the list
  // until another request is sent or the process exits.
  void Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    Reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    threads_.push_back(Entry{std::thread([work = std::move(work), finished] {
                               work();
                               // The last step of the thread: once Reap sees it, the join has
                               // practically nothing to wait for.
                               finished->store(true, std::memory_order_release);
                             }),
                             finished});
  }

  ~Workers() {
    // The flag must be set before the joins. Without it, a join would wait for the transfer to end
    // by itself, which has no bound when the request has no timeout.
    g_shuttingDown.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    for (auto& entry : threads_)
      if (entry.thread.joinable()) entry.thread.join();
  }

 private:
  struct Entry {
    std::thread thread;
    // Shared between the list entry and the thread's closure, so the thread can report its end
    // without taking mutex_ or touching the list.
    std::shared_ptr<std::atomic<bool>> finished;
  };

  // The caller holds mutex_. Threads still running are passed over, so starting a request does not
  // wait for an earlier transfer.
  void Reap() {
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (it->finished->load(std::memory_order_acquire)) {
        // A std::thread that is still joinable when destroyed ends the process, so the join comes
        // before the erase.
        it->thread.join();
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::list<Entry> threads_;
};

// call_once makes concurrent first requests wait until curl's global setup is complete, before any
// of them makes a handle.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Checks the URL the way the transfer will read it; empty when fine.
std::string CheckUrl(const std::string& url) {
  CURLU* handle = curl_url();
  if (!handle) return "Malformed URL: out of memory";
  std::string error;
  // With no flags curl guesses no scheme, so "example.com/x" is refused here instead of being read
  // as http.
  CURLUcode rc = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    error = std::string("Malformed URL: ") + curl_url_strerror(rc);
  } else {
    char* scheme = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
      std::string s(scheme);
      if (s != "http" && s != "https") error = "Malformed URL: unsupported scheme " + s;
      // The string was allocated by curl and must go back through curl_free.
      curl_free(scheme);
    } else {
      error = "Malformed URL: no scheme";
    }
  }
  curl_url_cleanup(handle);
  return error;
}

// What the curl callbacks get as their user pointer. It lives on Run's stack and borrows
// everything it points to, which works because the callbacks are called only inside
// curl_easy_perform.
struct Transfer {
  HttpRequest::Outcome* outcome;
  const std::atomic<bool>* aborted;
  HttpRequest* request;
  size_t maxBodyBytes = 0;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Compares with the room left, so the sum cannot overflow, and std::min keeps the subtraction
  // from wrapping below zero. With a limit of 10 and 8 bytes stored, 2 are left: a piece of 3 is
  // refused, a piece of 2 still fits.
  if (t->maxBodyBytes > 0 && n > t->maxBodyBytes - std::min(t->maxBodyBytes, t->outcome->body.size())) {
    t->tooLarge = true;
    return 0;  // a short write ends the transfer
  }
  t->outcome->body.append(data, n);
  return n;
}

// Called by curl once per header line. It returns the full length even for lines it skips, because
// any other count would make curl fail the transfer. Repeated headers are kept as separate entries
// in the order received.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or a 100 Continue) replaces the headers of the previous one.
    t->outcome->headers.clear();
    return size * count;
  }
  auto colon = line.find(':');
  // Passes over the blank line that ends the headers, and lines without a name.
  if (colon == std::string_view::npos || colon == 0) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  t->outcome->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return size * count;
}

// Curl calls this regularly during a transfer, also while no data flows. A nonzero return makes
// curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which Run reports as "Request aborted".
int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->aborted->load(std::memory_order_acquire) || g_shuttingDown.load(std::memory_order_acquire)) return 1;
  // The total is 0 while the size is unknown, so progress then stays where it was. 50 of 200 bytes
  // gives 0.25, and the cap at 0.99 keeps a full download from looking finished before Complete
  // has run.
  if (downloadTotal > 0) {
    float p = static_cast<float>(downloaded) / static_cast<float>(downloadTotal);
    t->request->SetProgress(std::min(p, 0.99f));
  }
  return 0;
}

}  // namespace

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Head:
      return "HEAD";
  }
  // Reached only by a value outside the enum.
  return "GET";
}

std::shared_ptr<HttpRequest> HttpRequest::Send(Options options) {
  GlobalInit();
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(options)));
  std::string problem = CheckUrl(request->options_.url);
  for (const auto& [name, value] : request->options_.headers) {
    // Only the first problem is kept: a bad URL wins over a bad header, and an earlier header over
    // a later one.
    if (problem.empty() && !IsSafeHeader(name, value)) problem = "Invalid request header: " + name;
  }
  if (!problem.empty()) {
    Outcome outcome;
    outcome.error = problem;
    outcome.networkError = true;
    // Completes on the caller's thread, so the operation is already done when Send returns and no
    // worker is started.
    request->Complete(std::move(outcome));
    return request;
  }
  // The closure holds a shared_ptr, so the request outlives its transfer even if the caller drops
  // its own pointer at once.
  Workers::Instance().Start([request] { request->Run(); });
  return request;
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, double timeoutSeconds) {
  // The values follow the member order of Options. maxBodyBytes is left at 0, so these shorthands
  // set no size limit; a caller that needs one fills in Options and calls Send.
  return Send({HttpMethod::Get, std::move(url), {}, {}, timeoutSeconds});
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType,
                                               double timeoutSeconds) {
  HttpHeaders headers;
  // With an empty contentType no header is added, and curl then sends its own default for a form
  // post.
  if (!contentType.empty()) headers.emplace_back("Content-Type", std::move(contentType));
  return Send({HttpMethod::Post, std::move(url), std::move(body), std::move(headers), timeoutSeconds});
}

std::shared_ptr<HttpRequest> HttpRequest::Put(std::string url, std::string body, std::string contentType,
                                              double timeoutSeconds) {
  HttpHeaders headers;
  if (!contentType.empty()) headers.emplace_back("Content-Type", std::move(contentType));
  return Send({HttpMethod::Put, std::move(url), std::move(body), std::move(headers), timeoutSeconds});
}

std::shared_ptr<HttpRequest> HttpRequest::Delete(std::string url, double timeoutSeconds) {
  return Send({HttpMethod::Delete, std::move(url), {}, {}, timeoutSeconds});
}

std::shared_ptr<HttpRequest> HttpRequest::Head(std::string url, double timeoutSeconds) {
  return Send({HttpMethod::Head, std::move(url), {}, {}, timeoutSeconds});
}

HttpRequest::~HttpRequest() = default;

// The outcome must be stored before Finish(), since readers look at outcome_ without a lock as
// soon as isDone() is true.
void HttpRequest::Complete(Outcome outcome) {
  outcome_ = std::move(outcome);
  Finish();
}

// The body of the worker thread. Each path through it, a failed handle included, ends in Complete,
// so that whoever waits for the operation is released.
void HttpRequest::Run() {
  Outcome outcome;
  // Owned from here on: a throw anywhere below (a header text that cannot be allocated, say) frees both.
  struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
  };
  struct HeaderListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
  };
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  CURL* curl = handle.get();
  if (!curl) {
    outcome.error = "Cannot start request";
    outcome.networkError = true;
    Complete(std::move(outcome));
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  Transfer transfer{&outcome, &aborted_, this, options_.maxBodyBytes};
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const auto& [name, value] : options_.headers) {
    // On failure curl_slist_append leaves the list as it was and answers null.
    if (curl_slist* longer = curl_slist_append(headers.get(), (name + ": " + value).c_str())) {
      // The longer list contains the old one, so ownership is given up first; a plain reset would
      // free the nodes just extended.
      headers.release();
      headers.reset(longer);
    }
  }
  curl_slist* headerList = headers.get();

  curl_easy_setopt(curl, CURLOPT_URL, options_.url.c_str());
  // Keeps curl from using signals for timeouts, which does not work with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Send checked only the first URL; this holds redirect targets to the same two schemes.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  // Lets curl refuse a response whose announced length is already over the limit. OnBody catches
  // those that announce none.
  if (options_.maxBodyBytes > 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
  if (options_.timeoutSeconds > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeoutSeconds * 1000.0 + 0.5));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  // Curl leaves the progress callback off by default, and without it neither Abort nor process
  // exit could stop a transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  switch (options_.method) {
    case HttpMethod::Get:
      break;
    case HttpMethod::Head:
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
      // POSTFIELDS alone makes the request a POST, so PUT and DELETE have to replace the verb.
      if (options_.method != HttpMethod::Post)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, HttpMethodName(options_.method));
      // A DELETE without a body sends none, while an empty POST or PUT still goes out with length
      // 0.
      if (options_.method != HttpMethod::Delete || !options_.body.empty()) {
        // Curl keeps only the pointer, so options_.body must not change until the transfer ends.
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options_.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options_.body.size()));
      }
      break;
  }

  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    outcome.status = static_cast<int>(status);
    // An error status is still a delivered response: networkError stays false, and body and
    // headers are kept.
    if (status >= 400) outcome.error = std::to_string(status) + " " + StatusPhrase(static_cast<int>(status));
  } else {
    std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    outcome.networkError = true;
    // Drops whatever arrived before the failure, so a partial body is not taken for a whole one.
    outcome.body.clear();
    outcome.headers.clear();
    // Tested first because the short write from OnBody comes back as a general write error, which
    // would otherwise end in the last branch.
    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      outcome.error = "Response too large: more than " + std::to_string(options_.maxBodyBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      outcome.timeout = true;
      outcome.error = "Request timeout: " + detail;
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
      outcome.error = "Request aborted";
    } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
      outcome.error = "Cannot connect: " + detail;
    } else {
      outcome.error = detail;
    }
  }
  headers.reset();
  // The handle still holds pointers to transfer and errorBuffer, so it is released before outcome
  // is moved away.
  handle.reset();
  Complete(std::move(outcome));
}

// The isDone() check in these accessors is what keeps them from reading outcome_ while the worker
// may be writing it.
int HttpRequest::statusCode() const { return isDone() ? outcome_.status : 0; }
const std::string& HttpRequest::error() const { return isDone() ? outcome_.error : kEmpty; }
bool HttpRequest::isTimeout() const { return isDone() && outcome_.timeout; }
bool HttpRequest::isNetworkError() const { return isDone() && outcome_.networkError; }
bool HttpRequest::isHttpError() const { return isDone() && outcome_.status >= 400; }
const std::string& HttpRequest::body() const { return isDone() ? outcome_.body : kEmpty; }
const HttpHeaders& HttpRequest::responseHeaders() const { return isDone() ? outcome_.headers : kNoHeaders; }

}  // namespace rt::net
