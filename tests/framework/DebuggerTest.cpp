/*
 * Checks where diagnostic lines end up: the engine log, the crash reporter, or neither. The
 * outcome depends on the country, the user's consent, the local log switch and the readiness
 * flags, which the tests set before the first use of the logger because some decisions are taken
 * just then. A recording reporter and a log capture stand at the two ends. Further tests cover the
 * context table, the log callbacks, also from several threads, and the filters against repeated
 * events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "FrameworkFixture.h"
#include "runtime/data/Crypto.h"

using Pallomir::Platform;
using Pallomir::Diagnostics::CrashReporter;
using Pallomir::Diagnostics::Debugger;
using Pallomir::Diagnostics::TraceListener;
using rt::LogType;

namespace {

// A trace has one line for a frame, so the number of newlines is its depth.
int CountLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Kept out of line so that it has a stack frame of its own and the depths compared below do not
// shift with inlining.
[[gnu::noinline]] std::string TraceSkipping(int skip) { return Debugger::BuildStackTrace(skip); }

class DebuggerTest : public FrameworkTest {
 protected:
  // A member of the fixture, so the recordings start empty in each test.
  RecordingCrashReporter reporter;
  void SetUp() override {
    FrameworkTest::SetUp();
    CrashReporter::Set(&reporter);
  }
};

TEST_F(DebuggerTest, FailedAssertionOutsideTheEUWritesOneLoggedExceptionAndGoesOn) {
  UseCountry("KR");
  rt::LogCapture log;
  bool reachedNextStatement = false;
  Debugger::Assert(false, "Board is not ready yet");
  reachedNextStatement = true;
  EXPECT_TRUE(reachedNextStatement);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Exception);
  // The prefix is put in front and the spaces of the message become underscores. The trace starts
  // on the next line.
  const std::string head = "[ASSERT]_Board_is_not_ready_yet\n";
  ASSERT_EQ(lines[0].text.substr(0, head.size()), head);
  EXPECT_GT(lines[0].text.size(), head.size());  // the stack trace follows

  log.Clear();
  Debugger::Assert(true, "never written");
  // Of the two calls since the clear just this one writes, and without a message the prefix still
  // stands.
  Debugger::Assert(false);
  lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.rfind("[ASSERT]_", 0), 0u);
}

TEST_F(DebuggerTest, StackTraceDropsTheRequestedInnermostFrames) {
  std::string all = TraceSkipping(0);
  std::string outer = TraceSkipping(2);
  // Both traces are taken through the same helper from the same function, so they differ by the
  // skipped frames alone.
  EXPECT_EQ(CountLines(all), CountLines(outer) + 2);
  // Skipping more frames than there are gives an empty text, not an error.
  EXPECT_EQ(TraceSkipping(1000), "");
}

TEST_F(DebuggerTest, OnAnEUDeviceWithoutConsentAssertionsDoNothingAndNothingIsReported) {
  UseCountry("DE");
  // Readiness is switched on in full, so the missing consent is the one thing that can hold the
  // reports back.
  Platform::SetCheckAndFixedFirebase(true);
  Platform::SetFinishedCheckFirebase(true);
  Debugger::SetEnableLocalLog(true);
  rt::LogCapture log;
  Debugger::Assert(false, "not reported");
  EXPECT_TRUE(log.Lines().empty());
  Debugger::LogWarning("a warning");
  Debugger::LogError("an error");
  Debugger::Log("an info");
  EXPECT_EQ(log.Count(LogType::Warning, "a warning"), 1);
  EXPECT_EQ(log.Count(LogType::Error, "an error"), 1);
  EXPECT_EQ(log.Count(LogType::Log, "an info"), 1);
  // This also counts the user id and the custom keys, so neither lines nor identity have left.
  EXPECT_EQ(reporter.Received(), 0u);
  EXPECT_FALSE(TraceListener::HooksInstalled());
}

TEST_F(DebuggerTest, LinesGoToTheSinksTheSwitchesAllow) {
  struct Row {
    const char* country;
    bool agreed, localLog, ready;
    bool engineInfo, reported;
  };
  // The engine log follows localLog alone. A report needs ready, and in an EU country agreed as
  // well: "FR" is reported with consent and not without it, while "KR" needs none. The "HR" row
  // has consent but is not ready, so nothing is reported.
  const Row rows[] = {
      {"KR", false, false, false, false, false},  // nothing at all
      {"KR", false, true, false, true, false},
      {"KR", false, false, true, false, true},
      {"KR", false, true, true, true, true},
      {"FR", false, false, true, false, false},
      {"FR", true, false, true, false, true},
      {"HR", true, true, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.country) + (r.agreed ? " agreed" : "") + (r.localLog ? " local" : "") +
                 (r.ready ? " ready" : ""));
    UseCountry(r.country);
    Platform::SetTOSAgreed(r.agreed);
    Platform::SetCheckAndFixedFirebase(r.ready);
    Debugger::SetEnableLocalLog(r.localLog);
    // The reporter is shared by the rows, unlike the capture, which is new in each one.
    reporter.lines.clear();
    rt::LogCapture log;
    // The arguments are joined without separators, and a bool is written as "True".
    Debugger::Log("line ", 7, " of ", 2.5f, ' ', true);
    EXPECT_EQ(log.Count(LogType::Log, "line 7 of 2.5 True") == 1, r.engineInfo);
    EXPECT_EQ(reporter.lines.size() == 1, r.reported);
    if (r.reported) {
      EXPECT_EQ(reporter.lines[0], "line 7 of 2.5 True");
    }
    Debugger::LogWarning("warned");
    // Warnings reach the engine log in every row, also where the local log is off.
    EXPECT_EQ(log.Count(LogType::Warning, "warned"), 1);
  }
}

TEST_F(DebuggerTest, ContextTableHoldsTheRunsIdentityInOrder) {
  UseCountry("KR");
  rt::LogCapture log;
  // The table does not exist before the first use of the logger, so the entry is refused with an
  // error and "early" is missing from the keys below.
  TraceListener::AddDefaultTable("early", "x");
  EXPECT_EQ(log.Count(LogType::Error, "AddDefaultTable defaultTable is null : early/x"), 1);

  Debugger::Log("first use");
  // Comes after the first use, so its key is added behind those the table was created with.
  Debugger::SetADID("abc-123");
  auto table = TraceListener::DefaultTable();
  ASSERT_TRUE(table);
  std::vector<std::string> keys;
  for (auto& [k, v] : *table) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"startup", "session", "app_id", "app_ver", "store_type", "device_model", "adid"}));
  EXPECT_TRUE(std::regex_match((*table)[0].second, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")));
  EXPECT_TRUE(rt::data::IsGuidText((*table)[1].second));
  EXPECT_EQ((*table)[2].second, "com.pallomir.nibbleton");
  EXPECT_EQ((*table)[3].second, "2.3.4");
  EXPECT_EQ((*table)[4].second, "GoogleStore");
  EXPECT_EQ((*table)[6].second, "abc-123");
  // A known key keeps its place and gets a new value, so index 3 still holds it.
  TraceListener::AddDefaultTable("app_ver", "9");
  EXPECT_EQ((*TraceListener::DefaultTable())[3].second, "9");
}

TEST_F(DebuggerTest, CrashReporterGetsTheIdentityOnceTheVendorCheckFinished) {
  UseCountry("KR");
  // Both values are stored before the first use of the logger, which starts the wait for the
  // vendor check.
  rt::Prefs::SetString("DeviceUniqueId", "device-7");
  rt::Prefs::SetString("InstallTime", "2026-01-02+03%3A04%3A05+GMT");
  Debugger::Log("first use");
  EXPECT_TRUE(TraceListener::HooksInstalled());
  // Frames alone change nothing while the check is unfinished. Once both flags are set, one frame
  // hands the identity over.
  Frames(3);
  EXPECT_EQ(reporter.userId, "");
  Platform::SetCheckAndFixedFirebase(true);
  Platform::SetFinishedCheckFirebase(true);
  Frame();
  EXPECT_EQ(reporter.userId, "device-7");
  EXPECT_EQ(reporter.keys, (std::vector<std::pair<std::string, std::string>>{
                               {"it", "2026-01-02+03%3A04%3A05+GMT"}, {"iv", "2.3.4"}}));
}

// Whether the identity may be given is settled at the first use, here without consent, and is not
// taken up again later. Lines are judged one by one, so those written after consent do get
// through.
TEST_F(DebuggerTest, FirstUseBeforeConsentNeverGivesTheIdentityButLaterConsentReportsLines) {
  UseCountry("GB");
  Debugger::Log("first use before consent");
  EXPECT_FALSE(TraceListener::HooksInstalled());
  Platform::SetTOSAgreed(true);
  Platform::SetCheckAndFixedFirebase(true);
  Platform::SetFinishedCheckFirebase(true);
  Frames(3);
  Debugger::Log("after consent");
  EXPECT_EQ(reporter.lines, std::vector<std::string>{"after consent"});
  EXPECT_EQ(reporter.userId, "");
  EXPECT_TRUE(reporter.keys.empty());
}

TEST_F(DebuggerTest, UnhandledExceptionHookReportsOnlyThePlainBaseType) {
  UseCountry("KR");
  Platform::SetCheckAndFixedFirebase(true);
  TraceListener::OnUnresolvedExceptionHandler(nullptr);
  // A derived exception, a thrown int and a null pointer are passed over. The type must be
  // std::exception itself.
  TraceListener::OnUnresolvedExceptionHandler(std::make_exception_ptr(std::runtime_error("derived")));
  TraceListener::OnUnresolvedExceptionHandler(std::make_exception_ptr(42));
  EXPECT_TRUE(reporter.exceptions.empty());
  TraceListener::OnUnresolvedExceptionHandler(std::make_exception_ptr(std::exception()));
  EXPECT_EQ(reporter.exceptions.size(), 1u);
  Platform::SetCheckAndFixedFirebase(false);
  TraceListener::OnUnresolvedExceptionHandler(std::make_exception_ptr(std::exception()));
  EXPECT_EQ(reporter.exceptions.size(), 1u);  // not ready: nothing
}

int g_handlerCalls = 0;
// A plain function, so that removing it can name the same handler that was added. It counts one
// exact text, which keeps other log lines out of the result.
void CountingHandler(const std::string& text, const std::string&, LogType) {
  if (text == "to the handlers") ++g_handlerCalls;
}

TEST_F(DebuggerTest, LogCallbacksAreAddedAndRemovedAndANullOneIsRefused) {
  rt::LogCapture log;
  Debugger::Application::RegisterLogCallback(nullptr, true);
  EXPECT_EQ(log.Count(LogType::Error,
                      "Pallomir.Diagnostics.Debugger.Application::RegisterLogCallback - invalid handle, register : True"),
            1);
  // The counter is global and would keep its value if the test ran twice in one process.
  g_handlerCalls = 0;
  Debugger::Application::RegisterLogCallback(&CountingHandler, true);
  rt::Log::Info("to the handlers");
  Debugger::Application::RegisterLogCallback(&CountingHandler, false);
  rt::Log::Info("to the handlers");
  EXPECT_EQ(g_handlerCalls, 1);
}

// One counter and one function for each N, which gives the threads below handlers with different
// addresses.
template <int N>
std::atomic<int> g_concurrentCalls{0};
template <int N>
void ConcurrentHandler(const std::string& text, const std::string&, LogType) {
  if (text == "after the threads") ++g_concurrentCalls<N>;
}

// Four threads change the shared handler list at once, each with its own handler, and finish with
// one add. If an update were built on a stale copy of the list, a handler could vanish or stay
// twice, and the sum would not be 4.
TEST_F(DebuggerTest, ConcurrentAddsAndRemovesOfHandlersAreNotLost) {
  using Handler = Debugger::Application::LogCallback;
  const Handler handlers[4] = {&ConcurrentHandler<0>, &ConcurrentHandler<1>, &ConcurrentHandler<2>, &ConcurrentHandler<3>};
  std::vector<std::thread> threads;
  for (Handler h : handlers)
    threads.emplace_back([h] {
      for (int i = 0; i < 500; ++i) {
        Debugger::Application::RegisterLogCallback(h, true);
        Debugger::Application::RegisterLogCallback(h, false);
      }
      Debugger::Application::RegisterLogCallback(h, true);
    });
  // Joined before the line is written, so the list no longer changes while it is called.
  for (auto& t : threads) t.join();
  rt::Log::Info("after the threads");
  EXPECT_EQ(g_concurrentCalls<0> + g_concurrentCalls<1> + g_concurrentCalls<2> + g_concurrentCalls<3>, 4);
  // Takes the handlers out again, so they are not called in later tests.
  for (Handler h : handlers) Debugger::Application::RegisterLogCallback(h, false);
}

TEST_F(DebuggerTest, EventLogFiltersRefuseRepeatsAndBursts) {
  using EventLog = TraceListener::EventLog;
  EventLog same("same text", "stack", "Error");
  EXPECT_TRUE(TraceListener::FilterPolicyAdd(same));
  EXPECT_TRUE(TraceListener::FilterPolicyAdd(same));
  EXPECT_FALSE(TraceListener::FilterPolicyAdd(same));  // the duplicate filter: two within five seconds
  // The refused repeat does not count: two accepted copies and these three make the five allowed.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(TraceListener::FilterPolicyAdd(EventLog("other " + std::to_string(i), "", "Log")));
  EXPECT_FALSE(TraceListener::FilterPolicyAdd(EventLog("sixth", "", "Log")));  // five within five seconds
  Frame(6.0);  // all older than five seconds
  EXPECT_TRUE(TraceListener::FilterPolicyAdd(same));
  // Five from the first burst and one after the pause. Refused entries are not kept, and adding
  // does not drop old ones.
  EXPECT_EQ(TraceListener::queueMsg().size(), 6u);
  Frame(330.0);
  TraceListener::FilterPolicyRemove();
  EXPECT_TRUE(TraceListener::queueMsg().empty());

  // Compared from the first colon on, which leaves the text in front of it out of the check.
  EXPECT_EQ(same.ToString().substr(same.ToString().find(':')), ":Error\r\nsame text\r\nstack");
  EXPECT_EQ(TraceListener::GetMessageParts(" NullRef : the text ", ':'), std::make_pair(std::string("NullRef"), std::string("the text")));
  // Without the delimiter the whole text is the message and "Exception" stands in as the type.
  EXPECT_EQ(TraceListener::GetMessageParts("no delimiter", ':'), std::make_pair(std::string("Exception"), std::string("no delimiter")));
}

}  // namespace
