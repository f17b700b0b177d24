/*
 * Exercises the test server from its reply text and request decoding up to its job queue and HTTP
 * listener. A queued job advances when a frame runs, so most commands are posted from a client
 * thread while the test's own thread runs the frames. Requests sent from the test's own thread are
 * those that get by without a frame: "/alive", refusals and calls to a stopped server. Scripted is
 * the command whose duration, size and outcome the tests choose through its parameters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "framework/platform/Profile.h"
#include "runtime/Prefs.h"
#include "support/Mutate.h"
#include "testserver/server/ActionDecoder.h"
#include "testserver/server/ReplyText.h"

namespace {

using servertest::ActionBody;
using servertest::RawReply;

// Bodies are compared with this byte for byte, so the spaces before the line breaks count, and the
// status is a text, not a number.
const std::string kErrorReply = "{ \n  \"status\": \"13\", \n  \"value\": \"\"\n  }";

// A command for the tests: answers `text` after `frames` more frames; or fails when text is "fail".
class Scripted final : public QXH::JobRequest {
 public:
  explicit Scripted(nlohmann::json params) : JobRequest(std::move(params)) {}
  std::string FullName() const override { return "QXH.Requests.Scripted"; }
  // Called once per frame until it gives an outcome. With frames "2" the first two calls return
  // NotYet and the third answers; without it the first call answers.
  Outcome Process() override {
    ++steps;
    if (steps <= static_cast<int>(Number("frames"))) return NotYet();
    std::string text = Text("text").value_or(std::string());
    if (text == "fail") return Failure("it had to fail");
    // Takes the path of an answer that carries an error status, as opposed to Failure above.
    if (Bool("asError")) {
      QXH::JobResponse r(text);
      r.SetStatus(QXH::JobResponse::EStatus::NoSuchElement);
      return Answer(r);
    }
    // The size counts the filler put before the text, not the length of the whole reply.
    return Answer(QXH::Responses::StringResponse(std::string(static_cast<size_t>(Number("size")), 'x') + text));
  }
  int steps = 0;
};

// The handler belongs to this server object, so StartServer has to come first.
void AddScripted(QXH::Server* server) {
  server->AddActionHandler("Scripted", [](nlohmann::json p) { return std::unique_ptr<QXH::JobRequest>(new Scripted(std::move(p))); });
}

TEST(ReplyText, TheDriversIndentedFormForTextsRecordsListsAndNesting) {
  using nlohmann::ordered_json;
  struct Case {
    QXH::JobResponse reply;
    std::string text;
  };
  QXH::JobResponse nested(ordered_json{{"a", ordered_json{{"b", "c"}}}, {"list", ordered_json::array({"x"})}});
  // A closing bracket is indented like the members it closes, not like the line that opened it:
  // members at four spaces end with a brace at four. The record with "x" before "a" shows that
  // entries keep their given order and are not sorted.
  const Case cases[] = {
      {QXH::Responses::StringResponse("abc"), "{ \n  \"status\": \"0\", \n  \"value\": \"abc\"\n  }"},
      {QXH::Responses::StringResponse(), "{ \n  \"status\": \"0\", \n  \"value\": \"\"\n  }"},
      {QXH::Responses::ErrorResponse(), kErrorReply},
      {QXH::Responses::JSONResponse::FromObject({{"x", "12"}, {"a", "0"}}),
       "{ \n  \"status\": \"0\", \n  \"value\": { \n    \"x\": \"12\", \n    \"a\": \"0\"\n    }\n  }"},
      {QXH::Responses::JSONResponse::FromArray({{{"ELEMENT", "1"}}, {{"ELEMENT", "2"}}}),
       "{ \n  \"status\": \"0\", \n  \"value\": [ \n    { \n      \"ELEMENT\": \"1\"\n      }, \n    { \n      \"ELEMENT\": \"2\"\n      }\n    ]\n  }"},
      {nested,
       "{ \n  \"status\": \"0\", \n  \"value\": { \n    \"a\": { \n      \"b\": \"c\"\n      }, \n    \"list\": [ \n      \"x\"\n      ]\n    }\n  }"},
      {QXH::Responses::StringResponse("q\"\\\n\t"), "{ \n  \"status\": \"0\", \n  \"value\": \"q\\\"\\\\\\n\\t\"\n  }"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reply.ToText(), c.text);
}

TEST(ReplyText, AFormatterTurnsEachEntryIntoItsRecord) {
  std::vector<int> ids{7, -3};
  // The formatter makes one record per id, so the two numbers become two objects in the same
  // order, with the ids as texts.
  auto reply = QXH::Responses::JSONResponse::FromArray(ids, [](int id) { return QXH::Record{{"ELEMENT", std::to_string(id)}}; });
  EXPECT_EQ(QXH::CompactText(reply.Content()), R"([{"ELEMENT":"7"},{"ELEMENT":"-3"}])");
}

TEST_F(ServerTest, AliveIsAnsweredOnBothPathsChunkedAndWithoutAContentType) {
  StartServer();
  ASSERT_GT(port(), 0);
  for (const char* path : {"/alive", "/alive/", "/alive/?x=1"}) {
    for (const char* method : {"GET", "POST"}) {
      // The test's own thread blocks in Send and no frame can run meanwhile, so an answer proves
      // that "/alive" does not go through the job queue.
      RawReply r = servertest::Send(port(), method, path, "ignored body");
      EXPECT_EQ(r.status, 200) << path;
      EXPECT_EQ(r.body, "Appium-QXH Socket Server Ready") << path;
      EXPECT_TRUE(r.chunked);
    }
  }
  EXPECT_EQ(servertest::Send(port(), "GET", "/other/", "").status, 404);
  EXPECT_EQ(server->QueuedJobCount(), 0u);
  EXPECT_TRUE(log->Contains("Server: Started QXH Server"));
  // The line with the address is looked for after a frame has run, unlike the one above, which is
  // there as soon as the server has started.
  Frame();
  EXPECT_TRUE(log->Contains("Server started. Listening on URI: 127.0.0.1:" + std::to_string(port())));
}

TEST_F(ServerTest, ACommandIsAnsweredInTheFixedFormAfterItsFrame) {
  StartServer();
  int frames = 0;
  RawReply r = Post(ActionBody("GetInterstitialZones"), {}, &frames);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "{ \n  \"status\": \"0\", \n  \"value\": \"\"\n  }");
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(log->Contains("Process.QXH.Requests.GetInterstitialZones"));
}

TEST_F(ServerTest, BadRequestsGetTheErrorReplyAndTheServerKeepsAnswering) {
  StartServer();
  struct Case {
    std::string body;
    const char* logged;
    int frames;  // frames run before the answer
  };
  // Zero frames means that the request was refused before it became a job. An unknown action is
  // queued like a known one and fails when its turn comes, hence the one frame. An action that is
  // no text, such as 42, is logged with an empty name.
  const Case cases[] = {
      {R"({"cmd":"run","action":"GetInterstitialZones","params":{}})", "Server: Cannot queue an action of unknown command type: run", 0},
      {R"({"action":"GetInterstitialZones","params":{}})", "Server: Cannot queue an action of unknown command type: ", 0},
      {R"({"cmd":"action","action":"GetInterstitialZones"})", "JobRequest cannot assign null data", 0},
      {R"({"cmd":"action","action":"GetInterstitialZones","params":[1]})", "JobRequest cannot assign null data", 0},
      {"not json at all", "Server: Cannot queue an action of unknown command type: ", 0},
      {"", "Server: Cannot queue an action of unknown command type: ", 0},
      {R"([1,2])", "Server: Cannot queue an action of unknown command type: ", 0},
      {R"({"cmd":"action","action":"NoSuchCommand","params":{}})", "Server: unhandled action: NoSuchCommand", 1},
      {R"({"cmd":"action","action":42,"params":{}})", "Server: unhandled action: ", 1},
  };
  for (const Case& c : cases) {
    // Without this a line logged for an earlier case could satisfy the check of a later one.
    log->Clear();
    // Starts at -1 so that an expected 0 has to come from Serving.
    int frames = -1;
    RawReply r = Post(c.body, {}, &frames);
    EXPECT_EQ(r.status, 200) << c.body;
    EXPECT_EQ(r.body, kErrorReply) << c.body;
    EXPECT_TRUE(log->Contains(c.logged)) << c.body;
    EXPECT_EQ(frames, c.frames) << c.body;
  }
  EXPECT_EQ(Post(ActionBody("GetInterstitialZones")).body, "{ \n  \"status\": \"0\", \n  \"value\": \"\"\n  }");
}

TEST_F(ServerTest, AFailedCommandRepliesWithItsErrorStatusAndMessageNeverSuccess) {
  StartServer();
  AddScripted(server);
  // The message of a failing command travels in the value, unlike the refusals, whose value is
  // empty.
  RawReply failed = Post(ActionBody("FindElement", {{"strategy", "css selector"}, {"selector", "a"}}));
  EXPECT_EQ(failed.body, "{ \n  \"status\": \"13\", \n  \"value\": \"Find strategy type unsupported: css selector\"\n  }");
  RawReply fails = Post(ActionBody("Scripted", {{"text", "fail"}}));
  EXPECT_EQ(nlohmann::json::parse(fails.body)["status"], "13");
  EXPECT_EQ(nlohmann::json::parse(fails.body)["value"], "it had to fail");
  // A reply built with another status keeps it.
  RawReply own = Post(ActionBody("Scripted", {{"text", "gone"}, {"asError", "true"}}));
  // The command answered here and did not fail, so the status is the NoSuchElement set by Scripted
  // and not the 13 of a failure.
  EXPECT_EQ(nlohmann::json::parse(own.body)["status"], "7");
}

TEST_F(ServerTest, AnswersTravelInSlicesOfAtMostAThousandBytes) {
  StartServer();
  AddScripted(server);
  // The length of the reply around an empty value, 38 bytes. Taking it off leaves 2462 filler
  // bytes, so the whole body comes to exactly 2500 and splits into 1000, 1000 and 500.
  const size_t overhead = QXH::Responses::StringResponse().ToText().size();
  RawReply r = Post(ActionBody("Scripted", {{"size", std::to_string(2500 - overhead)}}));
  ASSERT_EQ(r.body.size(), 2500u);
  EXPECT_EQ(r.chunks, (std::vector<size_t>{1000, 1000, 500}));
  RawReply small = Post(ActionBody("Scripted", {{"size", "0"}, {"text", "é"}}));
  EXPECT_EQ(small.chunks.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(small.body)["value"], "é");  // UTF-8, no byte-order mark
  EXPECT_NE(static_cast<unsigned char>(small.body[0]), 0xEF);
}

TEST_F(ServerTest, JobsRunOneStepPerFrameInTheOrderTheyCame) {
  StartServer();
  AddScripted(server);
  // Queued directly, without HTTP, so the order is fixed and the states can be read between
  // frames.
  auto a = server->QueueActionRequest(ActionBody("Scripted", {{"frames", "2"}, {"text", "a"}}));
  auto b = server->QueueActionRequest(ActionBody("Scripted", {{"text", "b"}}));
  // No handler has this name, yet queuing succeeds; the name is looked up when the job runs.
  auto c = server->QueueActionRequest(ActionBody("Nope"));
  ASSERT_TRUE(a && b && c);
  using S = QXH::Job::EState;
  EXPECT_EQ((*a)->State(), S::IDLE);
  std::vector<std::vector<S>> seen;
  for (int i = 0; i < 5; ++i) {
    Frame();
    seen.push_back({(*a)->State(), (*b)->State(), (*c)->State()});
  }
  // One row per frame. The first job answers on its third step. The second starts in the frame
  // after that, not in the same one, and the unknown action ends in ERROR in the fifth.
  const std::vector<std::vector<S>> expected{{S::RUNNING, S::IDLE, S::IDLE},
                                             {S::RUNNING, S::IDLE, S::IDLE},
                                             {S::COMPLETE, S::IDLE, S::IDLE},
                                             {S::COMPLETE, S::COMPLETE, S::IDLE},
                                             {S::COMPLETE, S::COMPLETE, S::ERROR}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(server->QueuedJobCount(), 0u);
  EXPECT_EQ((*c)->Response()->ToText(), kErrorReply);
}

TEST_F(ServerTest, ASecondRequestIsAnsweredOnlyAfterALongClickHasFinished) {
  StartServer();
  rt::GameObject::Create("Target");
  std::string id = std::to_string(rt::GameObject::Find("Target")->transform()->GetInstanceID());
  const int p = port();
  // Written by the client threads and read by the test's thread while they run, so they have to be
  // atomic.
  std::atomic<bool> longDone{false}, shortDone{false};
  // The wait after this thread makes sure that the long click is queued before the second request
  // is sent; otherwise either could come first.
  std::thread first([&] {
    servertest::Action(p, ActionBody("TouchLongClickElement", {{"elementId", id}, {"duration", "0.5"}}));
    longDone = true;
  });
  while (server->QueuedJobCount() < 1) std::this_thread::yield();
  Frame();  // pressed; held for half a second
  std::thread second([&] {
    servertest::Action(p, ActionBody("GetInterstitialZones"));
    shortDone = true;
  });
  while (server->QueuedJobCount() < 2) std::this_thread::yield();
  // 25 frames of 1/60 second are about 0.42 seconds. With the frame above that stays under the
  // half second of the hold.
  for (int i = 0; i < 25; ++i) Frame();
  // Still holding: the second job has not run, and neither client has its answer.
  EXPECT_EQ(server->QueuedJobCount(), 2u);
  EXPECT_FALSE(longDone);
  EXPECT_FALSE(shortDone);
  while (server->QueuedJobCount() > 0) Frame();
  // An empty queue means that the jobs are done, not that the clients have read their answers. The
  // flags are final after the joins.
  first.join();
  second.join();
  EXPECT_TRUE(longDone && shortDone);
}

TEST_F(ServerTest, OnlyRequestsMeantForALoopbackAddressPassAndNoWebPageReachesIt) {
  StartServer();
  const std::string ok = "{ \n  \"status\": \"0\", \n  \"value\": \"\"\n  }";
  const std::string p = std::to_string(port());
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool passes;
  };
  // The whole host has to match, so a longer name that begins with an accepted one is refused, and
  // so is 127.0.0.2. Letter case does not matter and the port may be left out, but what follows
  // the host must be a proper port. Any Origin header is refused, even "null" beside an accepted
  // host.
  const Case cases[] = {
      {{{"Host", "127.0.0.1:" + p}}, true},
      {{{"Host", "127.0.0.1"}}, true},
      {{{"Host", "localhost:" + p}}, true},
      {{{"Host", "LOCALHOST"}}, true},
      {{{"Host", "[::1]:" + p}}, true},
      {{{"Host", "evil.example:" + p}}, false},
      {{{"Host", "127.0.0.1.evil.example"}}, false},
      {{{"Host", "localhost.evil.example"}}, false},
      {{{"Host", "127.0.0.2"}}, false},
      {{{"Host", "[::1]x"}}, false},
      {{{"Host", "127.0.0.1:80abc"}}, false},
      {{{"Host", ""}}, false},  // none sent
      {{{"Host", "127.0.0.1:" + p}, {"Origin", "http://evil.example"}}, false},
      {{{"Host", "127.0.0.1:" + p}, {"Origin", "null"}}, false},
  };
  for (const Case& c : cases) {
    // A request that passes needs a frame to be answered, which Serving runs once the job is
    // queued; a refused one returns without any.
    RawReply r = Post(ActionBody("GetInterstitialZones"), c.headers);
    if (c.passes) {
      EXPECT_EQ(r.status, 200) << c.headers.front().second;
      EXPECT_EQ(r.body, ok) << c.headers.front().second;
    } else {
      EXPECT_EQ(r.status, 403) << c.headers.front().second;
      EXPECT_EQ(r.body, kErrorReply);
    }
  }
  // Refused before anything is queued, and "/alive" is guarded the same way.
  EXPECT_EQ(servertest::Send(port(), "GET", "/alive/", "", {{"Host", "evil.example"}}).status, 403);
  EXPECT_EQ(server->QueuedJobCount(), 0u);
}

TEST_F(ServerTest, ItListensOnTheLoopbackInterfacesOnly) {
  StartServer();
  EXPECT_EQ(server->ListenerURI(), "http://127.0.0.1:" + std::to_string(port()));
  // Nothing answers on the machine's other addresses: a socket bound to any address on that port is
  // still free for another program on every non-loopback interface.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = htons(static_cast<uint16_t>(port()));
  EXPECT_NE(::bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any), 0) << "the port is taken on loopback";
  ::close(s);
  // The host is given because the default would name the IPv4 address.
  RawReply v6 = servertest::Send(port(), "GET", "/alive/", "", {{"Host", "[::1]:" + std::to_string(port())}}, true);
  // A machine without an IPv6 loopback cannot connect, which is no failure.
  if (v6.connected) {
    EXPECT_EQ(v6.body, "Appium-QXH Socket Server Ready");
  }
}

TEST_F(ServerTest, OversizedAndTooDeepBodiesAndAFullQueueAreRefusedAndTheListenerStaysUp) {
  StartServer();
  // Over a mebibyte: the HTTP layer refuses it unread, with the error reply.
  std::string big = ActionBody("SetTestDevice", {{"admob", std::string(1024 * 1024, 'a')}});
  RawReply tooBig = Post(big);
  EXPECT_EQ(tooBig.status, 413);
  EXPECT_EQ(tooBig.body, kErrorReply);
  // Nested 65 deep (the params object counts as one).
  std::string deep = std::string(64, '[') + std::string(64, ']');
  std::string tooDeep = R"({"cmd":"action","action":"SetTestDevice","params":{"x":)" + deep + "}}";
  EXPECT_EQ(Post(tooDeep).body, kErrorReply);
  // 62 arrays and the params object make 63 levels, counted as above, and are accepted. A depth of
  // exactly 64 is not tried.
  std::string fine = R"({"cmd":"action","action":"SetTestDevice","params":{"x":)" + std::string(62, '[') + std::string(62, ']') + "}}";
  EXPECT_EQ(nlohmann::json::parse(Post(fine).body)["status"], "0");
  // A thousand jobs waiting: the next is refused.
  for (size_t i = 0; i < QXH::Server::kMaxQueuedJobs; ++i) ASSERT_TRUE(server->QueueActionRequest(ActionBody("SetTestDevice")));
  auto refused = server->QueueActionRequest(ActionBody("SetTestDevice"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("queue is full"), std::string::npos);
  // Can be sent from the test's own thread although no frame runs, because the full queue refuses
  // it at once.
  EXPECT_EQ(servertest::Action(port(), ActionBody("SetTestDevice")).body, kErrorReply);
  // Each of these jobs needs a single step and a frame completes one job, so a thousand frames
  // empty a queue of a thousand.
  for (int i = 0; i < 1000; ++i) Frame();
  EXPECT_EQ(server->QueuedJobCount(), 0u);
  EXPECT_EQ(servertest::Send(port(), "GET", "/alive/", "").body, "Appium-QXH Socket Server Ready");
}

TEST_F(ServerTest, StoppingAnswersAWaitingConnectionAndEndsTheListener) {
  StartServer();
  AddScripted(server);
  const int p = port();
  // Needs a thousand more frames, so the single frame below cannot finish it and the reply must
  // come from the stop.
  auto waiting = std::async(std::launch::async, [p] { return servertest::Action(p, ActionBody("Scripted", {{"frames", "1000"}})); });
  while (server->QueuedJobCount() == 0) std::this_thread::yield();
  Frame();  // running now
  // Stopping has to complete the running job: no more frames are run, and the client would
  // otherwise keep waiting in get below.
  server->SetEnabled(false);
  RawReply r = waiting.get();
  EXPECT_EQ(r.body, "{ \n  \"status\": \"13\", \n  \"value\": \"Server: stopped\"\n  }");
  EXPECT_EQ(server->State(), QXH::Server::EServerState::STOPPED);
  EXPECT_EQ(servertest::Send(p, "GET", "/alive/", "").connected, false);
  EXPECT_TRUE(log->Contains("Server: Stopped QXH Server"));
  server->SetEnabled(true);  // enabled again: it listens again
  EXPECT_EQ(server->State(), QXH::Server::EServerState::STARTED);
  // The port is asked for again instead of using p, since port 0 in the switch means any free one
  // and the new listener may have another.
  EXPECT_EQ(servertest::Send(server->port(), "GET", "/alive/", "").body, "Appium-QXH Socket Server Ready");
}

TEST_F(ServerTest, AClientThatLeavesMidReplyAndAHundredAtOnceLeaveTheServerAnswering) {
  StartServer();
  AddScripted(server);
  const int p = port();
  // Clients ask for a large answer: one closes before reading any of it, one after its first bytes.
  for (size_t readFirst : {size_t{0}, size_t{1}}) {
    // The request is written by hand because Send would read the reply to its end. Serving runs
    // the frames that the reading client waits for.
    size_t got = Serving([p, readFirst] {
      int s = servertest::Connect(p);
      // In slices of at most 1000 bytes this answer takes about 400 chunks, so a client that reads
      // at most 1000 bytes leaves long before the end.
      std::string body = ActionBody("Scripted", {{"size", "400000"}});
      std::string req = "POST /action/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
      ::send(s, req.data(), req.size(), MSG_NOSIGNAL);
      char part[1000];
      ssize_t n = readFirst ? ::recv(s, part, sizeof part, 0) : 0;
      ::close(s);
      return n > 0 ? static_cast<size_t>(n) : size_t{0};
    });
    // A client that read nothing can be gone before its job has run; the loop below finishes such
    // a job so that the next round starts with an empty queue.
    EXPECT_EQ(got > 0, readFirst > 0);
    while (server->QueuedJobCount() > 0) Frame();
  }
  // A hundred at once, half of them commands.
  std::vector<RawReply> replies(100);
  // The vector has its full size beforehand and each thread writes its own element, so no lock is
  // needed. Odd numbers ask for "/alive" and even ones send a command, fifty of each.
  Serving([&] {
    std::vector<std::thread> clients;
    for (int i = 0; i < 100; ++i)
      clients.emplace_back([&, i] {
        replies[static_cast<size_t>(i)] =
            i % 2 ? servertest::Send(p, "GET", "/alive/", "") : servertest::Action(p, ActionBody("GetInterstitialZones"));
      });
    // Joining inside the client keeps Serving running frames until the last command is answered,
    // and the replies are complete when it returns.
    for (auto& t : clients) t.join();
    return 0;
  });
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(replies[static_cast<size_t>(i)].status, 200) << i;
    EXPECT_FALSE(replies[static_cast<size_t>(i)].body.empty()) << i;
  }
  EXPECT_EQ(Post(ActionBody("GetInterstitialZones")).status, 200);
}

TEST_F(ServerTest, WithoutTheSwitchTheTestFlagIsLoggedAndNothingListens) {
  automation = std::make_unique<servertest::AutomationSwitch>(false, 0);
  StartServer();
  EXPECT_EQ(server->State(), QXH::Server::EServerState::STOPPED);
  EXPECT_FALSE(server->AcceptConnections());
  EXPECT_EQ(server->port(), 0);
  EXPECT_TRUE(log->Contains("not started with --automation"));
  server->SetEnabled(false);
  server->SetEnabled(true);  // never tries again in this run
  // The count is checked, not just the presence, because a second attempt would log the line
  // again.
  EXPECT_EQ(log->Count("not started with --automation"), 1);
}

TEST_F(ServerTest, TheProfilesTestFlagMakesTheServerWhichListensOnlyWithTheSwitch) {
  // StartServer is not called: setting a user level that contains the AD_TEST bit is what creates
  // the server.
  Pallomir::Profile::SetUserLv(Pallomir::Profile::AD_TEST | Pallomir::Profile::DEFAULT_USER_LV);
  QXH::Server* made = QXH::Server::Find();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->State(), QXH::Server::EServerState::STARTED);
  EXPECT_EQ(made->requestCommands().size(), 30u);
  // port() and Serving go through the fixture's pointer. Unless it is set, Post would use port 0
  // and no frames would be run.
  server = made;
  EXPECT_EQ(Post(ActionBody("GetInterstitialZones")).status, 200);
}

TEST(ActionDecoder, SeededMutationsOfValidBodiesAreReadOrRefusedNeverThrown) {
  const std::string seeds[] = {
      ActionBody("FindElement", {{"strategy", "name"}, {"selector", "OkButton:Button"}, {"multiple", "1"}}),
      ActionBody("SetElementText", {{"elementId", "QXH-0a1b2c3d-0000-0000-0000-000000000000:Text"}, {"text", "héllo"}}),
      ActionBody("CallStatic", {{"class", "Scene"}, {"method", "CurrentSceneName"}, {"p1", nlohmann::json::array({1, 2})}}),
  };
  // Each seed makes one mutated body and seed % 3 picks its source: seed 1 starts from
  // SetElementText, seed 3 from FindElement. That gives a thousand per source, and the seed in a
  // failure message tells which to repeat.
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    nib::test::HarshMutator m(seed);
    const std::string& base = seeds[seed % 3];
    std::string body = m.Mutate(base);
    auto decoded = QXH::ActionDecoder::Decode(body);
    if (decoded) {
      // Params may be absent from a body that was read, but when present they are an object. An
      // exception escaping Decode would fail the test by itself.
      EXPECT_TRUE(!decoded->params || decoded->params->is_object()) << "seed " << seed;
    } else {
      EXPECT_FALSE(decoded.error().empty()) << "seed " << seed;
    }
  }
}

}  // namespace
