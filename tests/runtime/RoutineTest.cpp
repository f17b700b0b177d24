/*
 * Checks at which point coroutines resume and when their frames are freed. Runner supplies small
 * coroutines that record their progress in log and counter. Most tests hand one to StartCoroutine,
 * advance the engine through Frame or Frames and compare the record; others hold the Routine and
 * call MoveNext themselves. What a test expects therefore depends on the number and length of the
 * frames it steps.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"

namespace {

// A local of this type inside a coroutine reports the end of that coroutine's frame, because its
// destructor runs when the frame is destroyed. The bool must outlive the coroutine.
struct FrameFlag {
  bool* freed;
  ~FrameFlag() { *freed = true; }
};

class Runner : public rt::Behaviour {
  RT_COMPONENT(Runner, rt::Behaviour, "Tests.Runner")
 public:
  std::vector<std::string> log;
  int counter = 0;

  rt::Routine WriteThenWait() {
    counter = 1;
    co_yield nullptr;
    counter = 2;
  }
  rt::Routine WaitScaled(float s) {
    co_yield rt::WaitForSeconds{s};
    log.push_back("scaled");
  }
  rt::Routine SecondsThenFrameThenRealtime() {
    co_yield rt::WaitForSeconds{2.f};
    co_yield nullptr;
    co_yield rt::WaitForSecondsRealtime{0.5f};
  }
  rt::Routine WaitReal(float s) {
    co_yield rt::WaitForSecondsRealtime{s};
    log.push_back("real");
  }
  // The loop has no exit, so flag is destroyed only when someone outside destroys the suspended
  // frame. The first step stops at the yield before the increment, so counter equals the number of
  // resumes after the start.
  rt::Routine Forever(bool* freed) {
    FrameFlag flag{freed};
    for (;;) {
      co_yield nullptr;
      ++counter;
    }
  }
  rt::Routine Inner() {
    log.push_back("inner-start");
    co_yield nullptr;
    log.push_back("inner-end:" + std::to_string(rt::Time::frameCount()));
  }
  rt::Routine Outer() {
    log.push_back("outer-start");
    // Yielding a Routine makes it a child: it takes its first step at once, and this coroutine
    // waits until the child has ended.
    co_yield Inner();
    log.push_back("outer-resumed:" + std::to_string(rt::Time::frameCount()));
  }
  rt::Routine Thrower() {
    co_yield nullptr;
    throw std::runtime_error("boom");
  }
  // The name is taken by value so that the coroutine frame holds its own copy. A reference to the
  // caller's temporary string would dangle after the first suspension.
  rt::Routine Ticker(std::string name) {
    for (int i = 0; i < 3; ++i) {
      co_yield nullptr;
      log.push_back(name);
    }
  }
  // The condition reads the caller's bool through the pointer at each check, so the bool must live
  // as long as the routine waits. WhileFlag has the same rule with the opposite sense: it waits
  // while the bool is true.
  rt::Routine UntilFlag(const bool* flag) {
    co_yield rt::WaitUntil{[flag] { return *flag; }};
    log.push_back("until");
  }
  rt::Routine WhileFlag(const bool* flag) {
    co_yield rt::WaitWhile{[flag] { return *flag; }};
    log.push_back("while");
  }
  rt::Routine FixedSteps(int n) {
    for (int i = 0; i < n; ++i) {
      co_yield rt::WaitForFixedUpdate{};
      log.push_back("fixed");
    }
  }
  rt::Routine EndOfFrame() {
    co_yield rt::WaitForEndOfFrame{};
    log.push_back("eof");
  }
};

class RoutineTest : public RuntimeTest {
 protected:
  Runner* MakeRunner() { return rt::GameObject::Create("runner")->AddComponent<Runner>(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutine) {
  auto* r = MakeRunner();
  r->StartCoroutine(r->WriteThenWait());
  EXPECT_EQ(r->counter, 1);
  Frame();
  EXPECT_EQ(r->counter, 2);
}

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrame) {
  auto* r = MakeRunner();
  Frame();
  // A wait of zero seconds still suspends: the log is empty straight after the start and filled
  // one frame later.
  r->StartCoroutine(r->WaitScaled(0.f));
  EXPECT_TRUE(r->log.empty());
  Frame();
  EXPECT_EQ(r->log, std::vector<std::string>{"scaled"});
}

TEST_F(RoutineTest, RealTimeWaitEndsAtTimeScaleZeroAndScaledWaitDoesNot) {
  auto* r = MakeRunner();
  rt::Time::SetTimeScale(0.f);
  r->StartCoroutine(r->WaitScaled(0.5f));
  r->StartCoroutine(r->WaitReal(0.5f));
  // 40 frames of 0.02 make 0.8 s of real time, past the 0.5 s wait, while scaled time gains
  // nothing at scale 0.
  Frames(40, 0.02);
  EXPECT_EQ(r->log, std::vector<std::string>{"real"});
  rt::Time::SetTimeScale(1.f);
  // At scale 1 these 30 frames add 0.6 s of scaled time, enough for the wait that had made no
  // progress so far.
  Frames(30, 0.02);
  EXPECT_EQ(r->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, DeactivatingStopsAndFreesRoutinesDisablingDoesNot) {
  auto* r = MakeRunner();
  bool freed = false;
  r->StartCoroutine(r->Forever(&freed));
  Frame();
  EXPECT_EQ(r->counter, 1);
  r->SetEnabled(false);
  Frame();
  EXPECT_EQ(r->counter, 2) << "a disabled behaviour's routines go on";
  r->SetEnabled(true);
  r->gameObject()->SetActive(false);
  EXPECT_TRUE(freed) << "deactivation ends the routine and frees its frame";
  // Activating the object again does not revive the routine, so counter stays at 2.
  r->gameObject()->SetActive(true);
  Frame();
  EXPECT_EQ(r->counter, 2);
}

TEST_F(RoutineTest, DestroyAndStopAndAssignOverFreeTheFrame) {
  bool freedByStop = false, freedByAssign = false, freedByDestroy = false;
  auto* r = MakeRunner();
  auto handle = r->StartCoroutine(r->Forever(&freedByStop));
  EXPECT_TRUE(handle.IsRunning());
  r->StopCoroutine(handle);
  EXPECT_TRUE(freedByStop);
  EXPECT_FALSE(handle.IsRunning());

  rt::Routine routine = r->Forever(&freedByAssign);
  // The body starts at the first MoveNext, not at the call. Without this step the FrameFlag would
  // not exist yet, and freeing the frame would leave the bool false.
  routine.MoveNext();
  // Assigning an empty Routine destroys the frame that the variable owned.
  routine = rt::Routine{};
  EXPECT_TRUE(freedByAssign);

  r->StartCoroutine(r->Forever(&freedByDestroy));
  rt::Destroy(r->gameObject());
  Frame();
  EXPECT_TRUE(freedByDestroy);
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentInTheFrameItEnds) {
  auto* r = MakeRunner();
  Frame();  // frame 1
  r->StartCoroutine(r->Outer());
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start"}));
  Frame();  // frame 2
  // Both entries carry frame 2: the parent goes on in the frame that ends its child, not one frame
  // later.
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end:2", "outer-resumed:2"}));
}

TEST_F(RoutineTest, AnExceptionEndsOneRoutineAndNotItsSiblings) {
  auto* r = MakeRunner();
  rt::LogCapture log;
  r->StartCoroutine(r->Ticker("a"));
  r->StartCoroutine(r->Thrower());
  r->StartCoroutine(r->Ticker("b"));
  // Thrower passes its yield in the first of these frames and throws there, between the two
  // tickers. Both still log in all three frames, in the order they were started.
  Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  ASSERT_EQ(log.Count(rt::LogType::Exception), 1);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(log.Contains("'runner'")) << "the owner is named";
}

TEST_F(RoutineTest, ConditionsAndEndOfFrame) {
  auto* r = MakeRunner();
  bool flag = false;
  r->StartCoroutine(r->UntilFlag(&flag));
  Frames(3);
  EXPECT_TRUE(r->log.empty());
  flag = true;
  Frame();
  EXPECT_EQ(r->log, std::vector<std::string>{"until"});
  r->StartCoroutine(r->EndOfFrame());
  Frame();
  EXPECT_EQ(r->log.back(), "eof");
}

TEST_F(RoutineTest, WaitWhileFixedStepsAndStopAll) {
  auto* r = MakeRunner();
  bool busy = true;
  r->StartCoroutine(r->WhileFlag(&busy));
  Frames(2);
  EXPECT_TRUE(r->log.empty());
  busy = false;
  Frame();
  EXPECT_EQ(r->log, std::vector<std::string>{"while"});
  r->log.clear();
  // Five steps are more than the next frame can run, so this routine is still waiting when
  // StopAllCoroutines is called below.
  r->StartCoroutine(r->FixedSteps(5));
  float before = rt::Time::fixedTime();
  Frame(0.05);  // two or three fixed steps of 0.02, with what earlier frames carried over
  // The step count comes from the fixed clock, as a carried remainder can make it 2 or 3. Rounding
  // absorbs float error, so a difference of about 0.04 gives 2.
  auto steps = static_cast<size_t>(std::lround((rt::Time::fixedTime() - before) / 0.02f));
  ASSERT_GE(steps, 2u);
  EXPECT_EQ(r->log.size(), steps) << "one resume per fixed step";
  bool freedA = false, freedB = false;
  r->StartCoroutine(r->Forever(&freedA));
  r->StartCoroutine(r->Forever(&freedB));
  r->StopAllCoroutines();
  EXPECT_TRUE(freedA && freedB);
  Frame(0.05);
  EXPECT_EQ(r->log.size(), steps) << "stop-all ends the fixed-step routine too";
}

// A refused start still returns a handle, one that is not running, and logs a single error.
TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  auto* r = MakeRunner();
  r->gameObject()->SetActive(false);
  rt::LogCapture log;
  bool freed = false;
  auto h = r->StartCoroutine(r->Forever(&freed));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(log.Count(rt::LogType::Error, "inactive"), 1);
}

TEST_F(RoutineTest, EnumeratorAccess) {
  auto* r = MakeRunner();
  rt::Routine routine = r->WaitScaled(2.f);
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_EQ(routine.Current().kind, rt::YieldInstruction::Kind::Seconds);
  EXPECT_FLOAT_EQ(routine.Current().seconds, 2.f);
  // Driven by hand, the routine does not wait out its 2 seconds: MoveNext simply continues past
  // the yield, runs the rest of the body and returns false at its end.
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(r->log, std::vector<std::string>{"scaled"});

  // Each yield reads as itself: a time only on the timed ones.
  rt::Routine mixed = r->SecondsThenFrameThenRealtime();
  const std::vector<std::pair<rt::YieldInstruction::Kind, float>> yields = {
      {rt::YieldInstruction::Kind::Seconds, 2.f},
      {rt::YieldInstruction::Kind::NextFrame, 0.f},
      {rt::YieldInstruction::Kind::Realtime, 0.5f},
  };
  // The 0 expected for the frame wait, right after a 2 second wait, shows that no duration is left
  // over from the previous yield.
  for (const auto& [kind, seconds] : yields) {
    ASSERT_TRUE(mixed.MoveNext());
    EXPECT_EQ(mixed.Current().kind, kind);
    EXPECT_FLOAT_EQ(mixed.Current().seconds, seconds);
  }
  EXPECT_FALSE(mixed.MoveNext());
}

}  // namespace
