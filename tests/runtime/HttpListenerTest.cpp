/*
 * Tests the HTTP listener over real loopback connections. Requests arrive in the background and
 * wait in a queue until the test thread calls PumpMainThread, which runs the handlers, so a test
 * must keep pumping while it waits for an answer. Some tests hold back the pump or the answer on
 * purpose to reach the timeout, deferral and shutdown paths. Listeners are started without a fixed
 * port and asked for the one they got, except where reuse of a port is the point.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "runtime/Log.h"
#include "runtime/net/HttpListener.h"
#include "runtime/net/HttpRequest.h"

namespace {

using namespace rt::net;
using Clock = std::chrono::steady_clock;

// Alternates between pumping the listener and sleeping 1 ms until the request is done or the time
// is up. The optional callback runs after each pump, so it sees what the handlers did in that same
// round. False means the deadline passed first.
bool PumpUntilDone(HttpListener& listener, const HttpRequestPtr& request, double seconds = 10,
                   const std::function<void()>& eachFrame = {}) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!request->isDone() && Clock::now() < end) {
    listener.PumpMainThread();
    if (eachFrame) eachFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return request->isDone();
}

std::string Url(const HttpListener& listener, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(listener.port()) + path;
}

HttpListenerResponse Text(std::string body) {
  HttpListenerResponse res;
  res.body = std::move(body);
  return res;
}

// Sends raw bytes and reads until the server closes; on its own thread so the test can pump meanwhile.
std::string RawExchange(int port, const std::string& bytes) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // A failed connection gives an empty string, which the caller sees as a reply without a header
  // end.
  if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(s);
    return {};
  }
  // If the server kept the connection open, recv would block for good. After 5 seconds of silence
  // it returns -1 instead, which ends the loop with whatever has arrived.
  timeval tv{5, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::send(s, bytes.data(), bytes.size(), 0);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(s);
  return out;
}

TEST(HttpListener, LongestPrefixWinsAndUnclaimedPathsAre404WithoutReachingTheOwner) {
  HttpListener listener;
  int calls = 0;
  // The comma operator counts the call first and then yields the response, so the lambda still
  // returns a response.
  listener.Handle("/action", [&](const HttpListenerRequest&) { return ++calls, Text("action"); });
  listener.Handle("/action/special", [&](const HttpListenerRequest&) { return ++calls, Text("special"); });
  ASSERT_TRUE(listener.Start());
  auto a = HttpRequest::Get(Url(listener, "/action/x"), 5);
  auto b = HttpRequest::Get(Url(listener, "/action/special/y"), 5);
  auto c = HttpRequest::Get(Url(listener, "/other"), 5);
  for (auto& r : {a, b, c}) ASSERT_TRUE(PumpUntilDone(listener, r));
  EXPECT_EQ(a->body(), "action");
  EXPECT_EQ(b->body(), "special");
  EXPECT_EQ(c->statusCode(), 404);
  // Three requests but two calls: the 404 came from the listener itself.
  EXPECT_EQ(calls, 2);
}

TEST(HttpListener, BodyTextHonoursTheDeclaredCharset) {
  struct Case {
    std::string contentType;
    std::string body;
  };
  const std::string expected = "caf\xC3\xA9";
  // Each row encodes the same four letters in another way. The UTF-16 rows give their length
  // explicitly because they contain zero bytes, at which a plain literal would be cut off. A
  // leading byte order mark must not show up in the text, and FE FF also selects big-endian order.
  const Case cases[] = {
      {"", "caf\xC3\xA9"},
      {"application/json; charset=utf-8", "\xEF\xBB\xBF" "caf\xC3\xA9"},
      {"text/plain; charset=\"UTF-16LE\"", std::string("c\0a\0f\0\xE9\0", 8)},
      {"text/plain;charset=utf-16", std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10)},
      {"text/plain; charset=ISO-8859-1", "caf\xE9"},
  };
  for (const auto& c : cases) {
    HttpListenerRequest req;
    // An empty content type stands for a request that carries no such header at all.
    if (!c.contentType.empty()) req.headers.emplace_back("Content-Type", c.contentType);
    req.body = c.body;
    EXPECT_EQ(req.BodyText(), expected) << c.contentType;
  }
}

TEST(HttpListener, ABodyOverTheLimitIs413AndTheListenerGoesOn) {
  HttpListener listener;
  int calls = 0;
  listener.Handle("/", [&](const HttpListenerRequest& req) { return ++calls, Text("got " + std::to_string(req.body.size())); });
  HttpListenerOptions options;
  options.maxBodyBytes = 1024;
  ASSERT_TRUE(listener.Start(options));
  auto big = HttpRequest::Post(Url(listener, "/action"), std::string(4096, 'x'), "text/plain", 5);
  ASSERT_TRUE(PumpUntilDone(listener, big));
  EXPECT_EQ(big->statusCode(), 413);
  // The oversized body is turned away before a handler sees it.
  EXPECT_EQ(calls, 0);
  // Exactly 1024 bytes still pass, so the limit is inclusive.
  auto small = HttpRequest::Post(Url(listener, "/action"), std::string(1024, 'x'), "text/plain", 5);
  ASSERT_TRUE(PumpUntilDone(listener, small));
  EXPECT_EQ(small->body(), "got 1024");
  EXPECT_EQ(calls, 1);
}

TEST(HttpListener, AStalledMainThreadAnswers503) {
  HttpListener listener;
  bool called = false;
  listener.Handle("/", [&](const HttpListenerRequest&) { return called = true, Text("late"); });
  HttpListenerOptions options;
  // Far shorter than the client's 5 seconds, so the listener gives up first and the client
  // receives a status instead of running into its own timeout.
  options.answerTimeoutSeconds = 0.2;
  ASSERT_TRUE(listener.Start(options));
  auto request = HttpRequest::Get(Url(listener, "/slow"), 5);
  // This loop leaves out the pump, which is what makes the main thread look stalled.
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!request->isDone() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(request->statusCode(), 503);
  // The given-up request is not handed to the owner afterwards.
  EXPECT_EQ(listener.PumpMainThread(), 0);
  EXPECT_FALSE(called);
}

TEST(HttpListener, ADeferredAnswerCanComeFramesLater) {
  HttpListener listener;
  std::shared_ptr<HttpExchange> pending;
  listener.HandleDeferred("/action", [&](std::shared_ptr<HttpExchange> exchange) { pending = std::move(exchange); });
  ASSERT_TRUE(listener.Start());
  auto request = HttpRequest::Get(Url(listener, "/action"), 5);
  int frames = 0;
  ASSERT_TRUE(PumpUntilDone(listener, request, 10, [&] {
    // Rounds are counted only once the handler has stored the exchange, starting with the round
    // that stored it. The answer goes out in the third, and later rounds no longer match 3.
    if (pending && ++frames == 3) {
      EXPECT_TRUE(pending->Respond(Text("after three frames")));
    }
  }));
  EXPECT_EQ(request->body(), "after three frames");
  EXPECT_FALSE(pending->Respond(Text("twice")));  // one answer only
}

TEST(HttpListener, ChunkedAnswersComeInSlicesOfTheGivenSize) {
  HttpListener listener;
  listener.Handle("/page", [](const HttpListenerRequest&) {
    HttpListenerResponse res;
    res.body = std::string(1000, 'a') + std::string(1000, 'b') + std::string(500, 'c');
    res.chunkSize = 1000;
    return res;
  });
  ASSERT_TRUE(listener.Start());
  // The raw client blocks in recv, so it runs on its own thread while this one pumps. Without
  // that, neither side could go on.
  auto raw = std::async(std::launch::async, RawExchange, listener.port(),
                        std::string("GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  while (raw.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) listener.PumpMainThread();
  std::string reply = raw.get();
  auto split = reply.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos) << reply;
  std::string head = reply.substr(0, split);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
  EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos) << head;
  std::string body = reply.substr(split + 4);
  // Each chunk is its size in hex, a line break, the data and another line break: 1000 is 3e8 and
  // 500 is 1f4. A chunk of size 0 ends the body.
  EXPECT_EQ(body, "3e8\r\n" + std::string(1000, 'a') + "\r\n3e8\r\n" + std::string(1000, 'b') + "\r\n1f4\r\n" +
                      std::string(500, 'c') + "\r\n0\r\n\r\n");
}

TEST(HttpListener, AThrowingHandlerGives500AndIsLogged) {
  rt::LogCapture log;
  HttpListener listener;
  // The return type is spelled out because a body that only throws would be deduced as void.
  listener.Handle("/", [](const HttpListenerRequest&) -> HttpListenerResponse { throw std::runtime_error("boom"); });
  ASSERT_TRUE(listener.Start());
  auto request = HttpRequest::Get(Url(listener, "/x"), 5);
  ASSERT_TRUE(PumpUntilDone(listener, request));
  EXPECT_EQ(request->statusCode(), 500);
  EXPECT_EQ(log.Count(rt::LogType::Exception, "boom"), 1);
}

TEST(HttpListener, StopAnswersWaitingRequestsAndThePortCanBeReused) {
  HttpListener listener;
  listener.HandleDeferred("/", [](std::shared_ptr<HttpExchange>) {});  // never answers
  HttpListenerOptions options;
  options.answerTimeoutSeconds = 0;  // would wait forever
  ASSERT_TRUE(listener.Start(options));
  int port = listener.port();
  auto request = HttpRequest::Get(Url(listener, "/wait"), 10);
  // Waits for the request to be queued, since a pump before that would hand nothing to the handler
  // and the test would cover a different case.
  auto end = Clock::now() + std::chrono::seconds(5);
  while (listener.queuedCount() == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  listener.PumpMainThread();
  // The handler has taken the request and dropped it unanswered, and there is no timeout, so only
  // this call can release the client.
  listener.Stop();
  auto until = Clock::now() + std::chrono::seconds(5);
  while (!request->isDone() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(request->statusCode(), 503);
  EXPECT_FALSE(listener.listening());
  listener.Stop();  // twice is fine

  HttpListener again;
  again.Handle("/", [](const HttpListenerRequest&) { return Text("again"); });
  options.port = port;
  ASSERT_TRUE(again.Start(options)) << again.error();
  auto second = HttpRequest::Get(Url(again, "/"), 5);
  ASSERT_TRUE(PumpUntilDone(again, second));
  EXPECT_EQ(second->body(), "again");

  // The previous listener still holds the port, so starting here must fail and leave a reason in
  // the error text.
  HttpListener clash;
  EXPECT_FALSE(clash.Start(options));
  EXPECT_NE(clash.error().find("cannot listen"), std::string::npos);
}

}  // namespace
