/*
 * Tests the HTTP client against a listener in the same process, and against bare sockets where no
 * server should answer. Requests run in the background while the test thread plays the frame loop:
 * it pumps the listener so that handlers run, and polls so that completion callbacks run. A
 * finished request is then judged by status, error text and body, with HTTP errors kept apart from
 * network errors. Requests that cannot be sent at all are done on return, without a single round
 * of the loop.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "runtime/net/HttpListener.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/Reachability.h"

namespace {

using namespace rt::net;
using Clock = std::chrono::steady_clock;

// The test loop stands in for the frame: it answers the listener's queue and polls completions.
bool PumpUntilDone(HttpListener* listener, const HttpRequestPtr& request, double seconds = 10) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!request->isDone() && Clock::now() < end) {
    // Tests that talk to a bare socket have no listener and pass null.
    if (listener) listener->PumpMainThread();
    rt::AsyncOperation::PollWatched();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The request can finish after the last poll in the loop and before the loop condition is read.
  // This extra poll lets its completion callback run in that case too.
  rt::AsyncOperation::PollWatched();
  return request->isDone();
}

std::string Url(const HttpListener& listener, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(listener.port()) + path;
}

// A loopback socket bound to a free port; listening (never accepting) or closed at once.
int BindLoopback(bool listen, int* fd) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port. The address is read back after the bind to learn
  // which one it was.
  addr.sin_port = 0;
  EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  // With a backlog the system completes connections by itself, so a client connects and then waits
  // for a reply that nobody sends.
  if (listen) ::listen(s, 8);
  *fd = s;
  return ntohs(addr.sin_port);
}

TEST(HttpRequest, GetAgainstALocalListenerReturnsTheBodyAnsweredOnTheMainThread) {
  HttpListener listener;
  std::thread::id handlerThread;
  HttpListenerRequest seen;
  // Handlers run inside PumpMainThread on the test's own thread, so the captured variables need no
  // lock.
  listener.Handle("/alive", [&](const HttpListenerRequest& req) {
    handlerThread = std::this_thread::get_id();
    seen = req;
    HttpListenerResponse res;
    res.body = "Ready";
    res.contentType = "text/plain";
    res.headers.emplace_back("X-Reply", "yes");
    return res;
  });
  ASSERT_TRUE(listener.Start()) << listener.error();
  ASSERT_GT(listener.port(), 0);

  // The prefix "/alive" also claims "/alive/x". The escaped plus sign shows whether the query is
  // decoded on the way, which it must not be.
  auto request = HttpRequest::Get(Url(listener, "/alive/x?y=1&z=%2B"), 5);
  bool callbackRan = false;
  request->OnCompleted([&](rt::AsyncOperation&) { callbackRan = true; });
  ASSERT_TRUE(PumpUntilDone(&listener, request));
  EXPECT_TRUE(callbackRan);
  EXPECT_EQ(request->statusCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_FALSE(request->isNetworkError());
  EXPECT_EQ(request->body(), "Ready");
  // The name is asked for in another case than it was sent, so the lookup must ignore case.
  EXPECT_EQ(request->GetResponseHeader("x-reply"), "yes");
  EXPECT_EQ(request->GetResponseHeader("Content-Type"), "text/plain");
  EXPECT_FLOAT_EQ(request->progress(), 1.f);

  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/alive/x");
  EXPECT_EQ(seen.query, "y=1&z=%2B");  // raw, as sent
  EXPECT_EQ(seen.remoteAddress, "127.0.0.1");
}

TEST(HttpRequest, VerbsBodiesAndHeadersReachTheHandler) {
  HttpListener listener;
  std::vector<HttpListenerRequest> seen;
  listener.Handle("/", [&](const HttpListenerRequest& req) {
    seen.push_back(req);
    HttpListenerResponse res;
    // A reply to HEAD carries no body, so none is set for it.
    res.body = req.method == "HEAD" ? "" : req.method + ":" + req.body;
    return res;
  });
  ASSERT_TRUE(listener.Start());
  const std::string url = Url(listener, "/echo");

  HttpRequest::Options post;
  post.method = HttpMethod::Post;
  post.url = url;
  post.body = "a=1&b=2";
  post.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Token", "abc"}};
  auto p = HttpRequest::Send(post);
  ASSERT_TRUE(PumpUntilDone(&listener, p));
  EXPECT_EQ(p->body(), "POST:a=1&b=2");
  // Just the two headers given above are listed, without any that the client may add while
  // sending.
  EXPECT_EQ(p->requestHeaders().size(), 2u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].GetHeader("x-token"), "abc");
  EXPECT_EQ(seen[0].GetHeader("Content-Type"), "application/x-www-form-urlencoded");

  auto put = HttpRequest::Put(url, "{}", "application/json", 5);
  auto del = HttpRequest::Delete(url, 5);
  auto head = HttpRequest::Head(url, 5);
  // All three are already under way here. Pumping for one may answer the others too, so the order
  // of arrival is open and each result is checked on its own request.
  for (auto& r : {put, del, head}) ASSERT_TRUE(PumpUntilDone(&listener, r));
  EXPECT_EQ(put->body(), "PUT:{}");
  EXPECT_EQ(del->body(), "DELETE:");
  EXPECT_EQ(head->statusCode(), 200);
  EXPECT_EQ(head->body(), "");
}

TEST(HttpRequest, AnErrorStatusKeepsItsBodyAndNamesTheStatus) {
  HttpListener listener;
  listener.Handle("/missing", [](const HttpListenerRequest&) {
    HttpListenerResponse res;
    res.status = 404;
    res.body = "nothing here";
    return res;
  });
  ASSERT_TRUE(listener.Start());
  auto request = HttpRequest::Get(Url(listener, "/missing"), 5);
  ASSERT_TRUE(PumpUntilDone(&listener, request));
  EXPECT_EQ(request->statusCode(), 404);
  // The error text is made from the status, while the body stays readable. A reply did arrive, so
  // this is no network error.
  EXPECT_EQ(request->error(), "404 Not Found");
  EXPECT_TRUE(request->isHttpError());
  EXPECT_FALSE(request->isNetworkError());
  EXPECT_EQ(request->body(), "nothing here");
}

TEST(HttpRequest, ABodyOverTheBoundEndsTheTransferWithoutTheBody) {
  HttpListener listener;
  listener.Handle("/big", [](const HttpListenerRequest& req) {
    HttpListenerResponse res;
    // Bytes that do not compress, so the bound meets them as sent.
    std::uint32_t x = 12345;
    // Both sizes exceed the bound of 4096. The 5000 bytes go out with their length announced, so
    // the client can refuse them early; the 70000 go out in chunks and have to be counted as they
    // come in.
    res.body.resize(req.query == "chunked" ? 70000 : 5000);
    // A small generator with a fixed start value, so the bytes are the same on each run. The
    // unsigned product wraps around, and the top byte of each state is used.
    for (char& c : res.body) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    if (req.query == "chunked") res.chunkSize = 1000;  // no length announced: the bound is met while reading
    return res;
  });
  ASSERT_TRUE(listener.Start());
  for (const char* query : {"", "chunked"}) {
    HttpRequest::Options options;
    options.url = Url(listener, std::string("/big?") + query);
    options.timeoutSeconds = 5;
    options.maxBodyBytes = 4096;
    auto request = HttpRequest::Send(options);
    ASSERT_TRUE(PumpUntilDone(&listener, request)) << query;
    EXPECT_EQ(request->error(), "Response too large: more than 4096 bytes") << query;
    EXPECT_TRUE(request->isNetworkError()) << query;
    // Nothing of the part already read is handed out, so a caller cannot mistake a cut-off body
    // for a whole one.
    EXPECT_EQ(request->body(), "") << query;
  }
  // Within the bound the body arrives whole.
  HttpRequest::Options options;
  options.url = Url(listener, "/big");
  options.timeoutSeconds = 5;
  // The bound equals the body's size, which shows that it is inclusive.
  options.maxBodyBytes = 5000;
  auto request = HttpRequest::Send(options);
  ASSERT_TRUE(PumpUntilDone(&listener, request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->body().size(), 5000u);
}

TEST(HttpRequest, ARefusedConnectionGivesAnErrorTextAndNoBody) {
  int fd = -1;
  // The port was free a moment ago and is closed again before the request, so the connection is
  // refused rather than left waiting.
  int port = BindLoopback(false, &fd);
  ::close(fd);  // nothing listens there now
  auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 5);
  ASSERT_TRUE(PumpUntilDone(nullptr, request));
  EXPECT_NE(request->error().find("Cannot connect"), std::string::npos) << request->error();
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_FALSE(request->isTimeout());
  // No reply was received, so there is no status to report and it stays 0.
  EXPECT_EQ(request->statusCode(), 0);
  EXPECT_EQ(request->body(), "");
}

TEST(HttpRequest, ATimeoutIsReportedAsSuch) {
  int fd = -1;
  int port = BindLoopback(true, &fd);  // connections wait in the backlog, never answered
  auto start = Clock::now();
  auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 0.3);
  ASSERT_TRUE(PumpUntilDone(nullptr, request, 10));
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  EXPECT_TRUE(request->isTimeout());
  EXPECT_NE(request->error().find("Request timeout"), std::string::npos) << request->error();
  EXPECT_EQ(request->body(), "");
  // The lower bound sits slightly under the 0.3 second timeout to allow for timer rounding. The
  // upper one shows that the request's own timeout ended the wait, not the loop's 10 seconds.
  EXPECT_GE(elapsed, 0.25);
  EXPECT_LT(elapsed, 5.0);
}

TEST(HttpRequest, AnUnusableUrlOrHeaderIsDoneAtOnceWithAnError) {
  for (std::string url : {"not a url", "", "ftp://127.0.0.1/file", "file:///etc/passwd", "http://[::1"}) {
    auto request = HttpRequest::Get(url, 5);
    // Checked without pumping or polling, so the failure has to be known by the time the call
    // returns.
    EXPECT_TRUE(request->isDone()) << url;
    EXPECT_NE(request->error().find("Malformed URL"), std::string::npos) << url << ": " << request->error();
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->body(), "");
  }
  HttpRequest::Options injected;
  injected.url = "http://127.0.0.1:1/";
  // The line break in this value would start a second header on the wire. The whole request is
  // refused, and the value is not trimmed or escaped.
  injected.headers = {{"X-Id", "1\r\nX-Admin: yes"}};
  auto request = HttpRequest::Send(injected);
  EXPECT_TRUE(request->isDone());
  EXPECT_NE(request->error().find("Invalid request header"), std::string::npos);
}

TEST(HttpRequest, AbortEndsAPendingRequest) {
  int fd = -1;
  int port = BindLoopback(true, &fd);
  // The 30 second timeout is longer than the 10 seconds the loop waits, so only the abort can end
  // this request in time.
  auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 30);
  // Gives the transfer time to get going, so that the abort meets a request under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  request->Abort();
  // Abort need not finish the request at once, so the test waits for it to be done before reading
  // the error.
  ASSERT_TRUE(PumpUntilDone(nullptr, request, 10));
  ::close(fd);
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_FALSE(request->isTimeout());
}

TEST(HttpReachability, DesktopIsOnTheLocalNetworkUnlessOverridden) {
  SetReachabilityOverride(std::nullopt);
  // The environment variable can change the default, so the default is checked only when it is
  // unset. The overrides below are expected to win either way.
  if (!std::getenv("NIB_REACHABILITY")) {
    EXPECT_EQ(Reachability(), NetworkReachability::ViaLocalArea);
  }
  SetReachabilityOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Reachability(), NetworkReachability::NotReachable);
  SetReachabilityOverride(NetworkReachability::ViaCarrier);
  EXPECT_EQ(Reachability(), NetworkReachability::ViaCarrier);
  // The override belongs to the whole process and would carry over into later tests if it were
  // left set.
  SetReachabilityOverride(std::nullopt);
  if (!std::getenv("NIB_REACHABILITY")) {
    EXPECT_EQ(Reachability(), NetworkReachability::ViaLocalArea);
  }
}

}  // namespace
