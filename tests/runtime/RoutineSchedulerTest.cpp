// The routine scheduler keeps one list per thing a routine waits for; these tests hold it to the
// single start order of a frame, to waiting on a started routine's handle, and to routines that end
// while an entry of theirs is still waiting somewhere.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"

namespace {

struct FrameFlag {
  bool* freed;
  ~FrameFlag() { *freed = true; }
};

std::string At(const std::string& what) { return what + ":" + std::to_string(rt::Time::frameCount()); }

class Scheduled : public rt::Behaviour {
  RT_COMPONENT(Scheduled, rt::Behaviour, "Tests.Scheduled")
 public:
  std::vector<std::string> log;
  bool flag = false;
  rt::Coroutine child;

  rt::Routine Seconds(std::string name, float s) {
    co_yield rt::WaitForSeconds{s};
    log.push_back(name);
  }
  rt::Routine Realtime(std::string name, float s) {
    co_yield rt::WaitForSecondsRealtime{s};
    log.push_back(name);
  }
  rt::Routine Until(std::string name) {
    co_yield rt::WaitUntil{[this] { return flag; }};
    log.push_back(name);
  }
  // Sets the flag when it resumes, so a condition checked after it in the same frame sees it.
  rt::Routine Raiser(std::string name) {
    co_yield nullptr;
    flag = true;
    log.push_back(name);
  }
  rt::Routine Frames(std::string name, int n) {
    for (int i = 0; i < n; ++i) co_yield nullptr;
    log.push_back(At(name));
  }
  rt::Routine Forever(std::string name) {
    for (;;) {
      co_yield nullptr;
      log.push_back(name);
    }
  }
  rt::Routine WaitOnHandle(rt::Coroutine handle, std::string name) {
    log.push_back(At(name + "-waits"));
    co_yield handle;
    log.push_back(At(name + "-resumed"));
  }
  rt::Routine StartAndWait(int childFrames) {
    log.push_back(At("parent-start"));
    co_yield StartCoroutine(Frames("child-end", childFrames));
    log.push_back(At("parent-resumed"));
  }
  rt::Routine SecondsThenFlag(float s, bool* freed) {
    FrameFlag f{freed};
    co_yield rt::WaitForSeconds{s};
    log.push_back("stale");
  }
  rt::Routine StopsItself(bool* freed) {
    FrameFlag f{freed};
    co_yield nullptr;
    log.push_back(At("stopping"));
    StopCoroutine(child);
    co_yield nullptr;
    log.push_back("after stop");
  }
  rt::Routine DeactivatesItsObject(bool* freed) {
    FrameFlag f{freed};
    co_yield nullptr;
    log.push_back(At("deactivating"));
    gameObject()->SetActive(false);
    co_yield nullptr;
    log.push_back("after deactivation");
  }
};

// Starts routines from its Update and FixedUpdate in one chosen frame: waits made there, before
// the frame's routine phase (or the step's), are never over in that frame (or step).
class Starter : public Scheduled {
  RT_COMPONENT(Starter, Scheduled, "Tests.Starter")
 public:
  int startIn = -1;
  bool fixedStarted = false;
  rt::Coroutine ended;
  static int Step() { return static_cast<int>(std::lround(rt::Time::fixedTime() / rt::Time::fixedDeltaTime())); }
  rt::Routine ZeroSeconds() {
    co_yield rt::WaitForSeconds{0.f};
    log.push_back(At("zero seconds"));
  }
  rt::Routine UntilTrue() {
    co_yield rt::WaitUntil{[] { return true; }};
    log.push_back(At("until true"));
  }
  rt::Routine NestedQuick() {
    co_yield Frames("nested", 0);
    log.push_back(At("after nested"));
  }
  rt::Routine FixedThenFrames() {
    co_yield rt::WaitForFixedUpdate{};
    log.push_back(At("fixed step"));
    co_yield nullptr;
    log.push_back(At("next frame after the fixed step"));
    co_yield rt::WaitForEndOfFrame{};
    log.push_back(At("end of frame"));
    co_yield nullptr;
    log.push_back(At("next frame after the end"));
  }
  rt::Routine FixedOnce(int startedIn) {
    co_yield rt::WaitForFixedUpdate{};
    log.push_back("fixed +" + std::to_string(Step() - startedIn));
  }
  void Update() override {
    if (rt::Time::frameCount() != startIn) return;
    StartCoroutine(Frames("next frame", 1));
    StartCoroutine(ZeroSeconds());
    StartCoroutine(UntilTrue());
    StartCoroutine(NestedQuick());
    StartCoroutine(WaitOnHandle(ended, "ended handle"));
  }
  void FixedUpdate() override {
    if (rt::Time::frameCount() != startIn || fixedStarted) return;
    fixedStarted = true;
    StartCoroutine(FixedOnce(Step()));
  }
};

// Routines that leave the next frame's list and come back to it (through a time, a condition) and
// one that, in frame 4, stops two of the others and starts a new one.
class Mixed : public Scheduled {
  RT_COMPONENT(Mixed, Scheduled, "Tests.Mixed")
 public:
  rt::Coroutine stopA, stopB;
  rt::Routine TimeThenFrame(std::string name) {
    for (;;) {
      co_yield rt::WaitForSeconds{0.f};
      log.push_back(name);
      co_yield nullptr;
      log.push_back(name);
    }
  }
  rt::Routine ConditionThenFrame(std::string name) {
    for (;;) {
      co_yield rt::WaitUntil{[] { return true; }};
      log.push_back(name);
      co_yield nullptr;
      log.push_back(name);
    }
  }
  rt::Routine Stopper(std::string name) {
    for (;;) {
      co_yield nullptr;
      log.push_back(name);
      if (rt::Time::frameCount() != 4) continue;
      StopCoroutine(stopA);
      StopCoroutine(stopB);
      StartCoroutine(Forever("late"));
    }
  }
};

// Routines waiting frame after frame, one of which leaves the frame's list in frame 2 in one of
// several ways.
class Leaving : public Scheduled {
  RT_COMPONENT(Leaving, Scheduled, "Tests.Leaving")
 public:
  enum class How { Ends, WaitsOnATime, StoppedBetweenFrames, StoppedByTheFirst, StoppedByTheLast };
  rt::Coroutine leaver;
  // Logs each frame; in frame 2 it ends, or waits on a time that is over in frame 5.
  rt::Routine LeavesInFrame2(std::string name, bool ends) {
    for (;;) {
      co_yield nullptr;
      log.push_back(At(name));
      if (rt::Time::frameCount() != 2) continue;
      if (ends) co_return;
      co_yield rt::WaitForSeconds{0.04f};
      log.push_back(At(name));
    }
  }
  rt::Routine StopsTheLeaverInFrame2(std::string name) {
    for (;;) {
      co_yield nullptr;
      log.push_back(At(name));
      if (rt::Time::frameCount() == 2) StopCoroutine(leaver);
    }
  }
  rt::Routine EveryFrame(std::string name) {
    for (;;) {
      co_yield nullptr;
      log.push_back(At(name));
    }
  }
};

// Stops a routine when the last copy of the condition holding it goes.
struct StopsWhenReleased {
  rt::Behaviour* owner = nullptr;
  rt::Coroutine handle;
  ~StopsWhenReleased() { owner->StopCoroutine(handle); }
};

class ReleasedCondition : public Scheduled {
  RT_COMPONENT(ReleasedCondition, Scheduled, "Tests.ReleasedCondition")
 public:
  // The wait is a named local: a temporary made in the co_yield would have its functor freed by
  // g++ 12 while the routine still waits on it.
  rt::Routine StoppedAsItsConditionGoes(std::shared_ptr<StopsWhenReleased> stopper, bool* freed) {
    FrameFlag f{freed};
    rt::WaitUntil wait{[stopper] { return stopper != nullptr; }};
    stopper.reset();
    co_yield std::move(wait);
    log.push_back(At("condition met"));
    co_yield nullptr;  // the condition goes once this step returns, and stops the routine
    log.push_back("never");
  }
};

// Starts a routine from OnDisable: when its object is being destroyed, that routine starts (the
// object is still alive then) and must end with its owner, never resuming.
class StartsWhileGoing : public rt::Behaviour {
  RT_COMPONENT(StartsWhileGoing, rt::Behaviour, "Tests.StartsWhileGoing")
 public:
  int resumes = 0;
  bool* freed = nullptr;
  rt::Routine Forever(bool* flag) {
    FrameFlag f{flag};
    for (;;) {
      co_yield nullptr;
      ++resumes;
    }
  }
  void OnDisable() override { StartCoroutine(Forever(freed)); }
};

class RoutineSchedulerTest : public RuntimeTest {
 protected:
  Scheduled* Make(const char* name = "s") { return rt::GameObject::Create(name)->AddComponent<Scheduled>(); }
};

// Due at once in one long frame: routines waiting on times (the later started waking first), a
// condition made true by an earlier routine in that frame, and the next frame. They resume in the
// order they were started, and a condition is checked at its turn.
TEST_F(RoutineSchedulerTest, OneFrameResumesEveryKindOfWaitInStartOrder) {
  rt::Time::SetMaximumDeltaTime(1.f);
  auto* s = Make();
  Frame();
  s->StartCoroutine(s->Raiser("raiser"));
  s->StartCoroutine(s->Seconds("0.4s", 0.4f));
  s->StartCoroutine(s->Realtime("0.3s real", 0.3f));
  s->StartCoroutine(s->Until("until"));
  s->StartCoroutine(s->Seconds("0.1s", 0.1f));
  s->StartCoroutine(s->Frames("frame", 1));
  Frame(0.5);
  EXPECT_EQ(s->log, (std::vector<std::string>{"raiser", "0.4s", "0.3s real", "until", "0.1s", "frame:2"}));
}

TEST_F(RoutineSchedulerTest, AWaitMadeInUpdateIsNeverOverInThatFrame) {
  auto* s = rt::GameObject::Create("starter")->AddComponent<Starter>();
  s->ended = s->StartCoroutine(s->Frames("before", 0));
  s->log.clear();
  s->startIn = 2;
  Frame(0.05);
  Frame(0.05);  // frame 2: two or three fixed steps; the routines start in Update and FixedUpdate
  EXPECT_EQ(s->log, (std::vector<std::string>{"fixed +1", "nested:2", "ended handle-waits:2"}));
  Frame(0.05);
  EXPECT_EQ(s->log, (std::vector<std::string>{"fixed +1", "nested:2", "ended handle-waits:2", "next frame:3",
                                              "zero seconds:3", "until true:3", "after nested:3",
                                              "ended handle-resumed:3"}));
}

// A frame's phases come in order: a routine resumed in a fixed step that waits for the next frame
// goes on in the next frame, not in this frame's later phase; one resumed at the end of a frame goes
// on in the next.
TEST_F(RoutineSchedulerTest, TheNextFrameAfterAFixedStepOrTheEndOfAFrame) {
  auto* s = rt::GameObject::Create("s")->AddComponent<Starter>();
  s->StartCoroutine(s->FixedThenFrames());
  Frames(3, 0.05);
  EXPECT_EQ(s->log, (std::vector<std::string>{"fixed step:1", "next frame after the fixed step:2", "end of frame:2",
                                              "next frame after the end:3"}));
}

// Yielding the handle that StartCoroutine returned waits for that routine, like yielding it nested:
// the waiter resumes in the frame the routine ends.
TEST_F(RoutineSchedulerTest, AHandleWaitResumesInTheFrameTheRoutineEnds) {
  auto* s = Make();
  Frame();  // frame 1
  s->StartCoroutine(s->StartAndWait(2));
  Frames(2);  // frames 2 and 3
  EXPECT_EQ(s->log, (std::vector<std::string>{"parent-start:1", "child-end:3", "parent-resumed:3"}));

  // Waiting on a routine of another behaviour, started after the waiter; and on one already ended.
  s->log.clear();
  auto* other = Make("other");
  auto handle = other->StartCoroutine(other->Frames("other-end", 1));
  s->StartCoroutine(s->WaitOnHandle(handle, "w"));
  Frame();  // frame 4
  EXPECT_EQ(other->log, std::vector<std::string>{"other-end:4"});
  auto ended = other->StartCoroutine(other->Frames("never waits", 0));
  EXPECT_FALSE(ended.IsRunning());
  s->StartCoroutine(s->WaitOnHandle(ended, "late"));
  Frame();  // frame 5
  EXPECT_EQ(s->log, (std::vector<std::string>{"w-waits:3", "w-resumed:4", "late-waits:4", "late-resumed:5"}));
}

// A waiter whose routine is stopped goes on at the next routine phase; a waiter stopped itself is
// never resumed by the routine it waited for.
TEST_F(RoutineSchedulerTest, StoppedRoutinesAndStoppedWaiters) {
  auto* s = Make();
  auto* other = Make("other");
  auto target = other->StartCoroutine(other->Forever("tick"));
  s->StartCoroutine(s->WaitOnHandle(target, "w"));
  auto quitter = s->StartCoroutine(s->WaitOnHandle(target, "quitter"));
  Frame();  // frame 1
  s->StopCoroutine(quitter);
  other->StopCoroutine(target);
  Frame();  // frame 2
  EXPECT_EQ(s->log, (std::vector<std::string>{"w-waits:0", "quitter-waits:0", "w-resumed:2"}));
  EXPECT_EQ(other->log, std::vector<std::string>{"tick"});
}

// A routine stopped while it waits on a time leaves its entry in the wake-up order; the slot it had
// goes to a new routine. The old entry must neither resume the new routine nor keep its frame alive.
TEST_F(RoutineSchedulerTest, AStoppedTimedWaitNeverWakesTheRoutineThatTookItsPlace) {
  auto* s = Make();
  bool freed = false;
  auto stale = s->StartCoroutine(s->SecondsThenFlag(0.2f, &freed));
  s->StopCoroutine(stale);
  EXPECT_TRUE(freed);
  auto fresh = s->StartCoroutine(s->Forever("fresh"));
  Frames(30, 0.02);  // 0.6 s: well past the stale wake time
  EXPECT_EQ(s->log, std::vector<std::string>(30, "fresh"));
  EXPECT_FALSE(stale.IsRunning());
  EXPECT_TRUE(fresh.IsRunning());
}

// Stopping the routine that is running, from inside its own step, ends it once that step returns.
TEST_F(RoutineSchedulerTest, ARoutineThatStopsItselfEndsAfterItsStep) {
  auto* s = Make();
  bool stoppedFreed = false, deactivatedFreed = false;
  s->child = s->StartCoroutine(s->StopsItself(&stoppedFreed));
  auto* d = Make("d");
  d->StartCoroutine(d->DeactivatesItsObject(&deactivatedFreed));
  Frame();
  EXPECT_TRUE(stoppedFreed);
  EXPECT_TRUE(deactivatedFreed);
  Frames(3);
  EXPECT_EQ(s->log, std::vector<std::string>{"stopping:1"});
  EXPECT_EQ(d->log, std::vector<std::string>{"deactivating:1"});
  EXPECT_FALSE(s->child.IsRunning());
  // The places those routines had serve new ones, one routine each.
  s->log.clear();
  auto a = s->StartCoroutine(s->Forever("a"));
  auto b = s->StartCoroutine(s->Forever("b"));
  Frames(2);
  s->StopCoroutine(a);
  Frame();
  EXPECT_EQ(s->log, (std::vector<std::string>{"a", "b", "a", "b", "b"}));
  EXPECT_TRUE(b.IsRunning());
}

// Every frame each routine resumes once, whether it waited for the frame, a time or a condition,
// and in the order they were started, frame after frame, as they move between the lists. Routines
// stopped by an earlier one in the frame do not resume; one started then joins at the end.
TEST_F(RoutineSchedulerTest, RoutinesMovingBetweenListsKeepTheirStartOrder) {
  auto* s = rt::GameObject::Create("s")->AddComponent<Mixed>();
  s->StartCoroutine(s->Stopper("n1"));
  s->StartCoroutine(s->TimeThenFrame("t"));
  s->stopA = s->StartCoroutine(s->Forever("n2"));
  s->stopB = s->StartCoroutine(s->ConditionThenFrame("c"));
  s->StartCoroutine(s->Forever("n3"));
  for (int frame = 1; frame <= 6; ++frame) {
    s->log.clear();
    Frame();
    std::vector<std::string> expected{"n1", "t", "n2", "c", "n3"};
    if (frame == 4) expected = {"n1", "t", "n3"};
    if (frame > 4) expected = {"n1", "t", "n3", "late"};
    EXPECT_EQ(s->log, expected) << "frame " << frame;
  }
}

// Whichever place the leaving routine has among four (first, second, last) and however it leaves
// the frame's list, the others go on every frame in their start order, and it resumes only while
// it runs.
TEST_F(RoutineSchedulerTest, ARoutineLeavingTheFrameListAtAnyPlaceLeavesTheOthersInOrder) {
  using How = Leaving::How;
  struct Case {
    int place;
    How how;
    std::vector<int> leaverFrames;  // the frames it resumes in, of the first six
  };
  std::vector<Case> cases;
  for (int place : {0, 1, 3}) {
    cases.push_back({place, How::Ends, {1, 2}});
    cases.push_back({place, How::WaitsOnATime, {1, 2, 5, 6}});
    cases.push_back({place, How::StoppedBetweenFrames, {1}});
    if (place > 0) cases.push_back({place, How::StoppedByTheFirst, {1}});
    if (place < 3) cases.push_back({place, How::StoppedByTheLast, {1, 2}});  // stopped after its step
  }
  for (const Case& c : cases) {
    rt::ResetAll();
    auto* s = rt::GameObject::Create("s")->AddComponent<Leaving>();
    const std::vector<std::string> names = {"r0", "r1", "r2", "r3"};
    for (int i = 0; i < 4; ++i) {
      const std::string& name = names[static_cast<size_t>(i)];
      if (i == c.place && c.how == How::StoppedByTheLast) {
        s->leaver = s->StartCoroutine(s->EveryFrame(name));  // still in the list when it is stopped
      } else if (i == c.place) {
        s->leaver = s->StartCoroutine(s->LeavesInFrame2(name, c.how == How::Ends));
      } else if ((i == 0 && c.how == How::StoppedByTheFirst) || (i == 3 && c.how == How::StoppedByTheLast)) {
        s->StartCoroutine(s->StopsTheLeaverInFrame2(name));
      } else {
        s->StartCoroutine(s->EveryFrame(name));
      }
    }
    for (int frame = 1; frame <= 6; ++frame) {
      if (frame == 2 && c.how == How::StoppedBetweenFrames) s->StopCoroutine(s->leaver);
      s->log.clear();
      Frame();
      std::vector<std::string> expected;
      for (int i = 0; i < 4; ++i) {
        const bool resumes = i != c.place || std::find(c.leaverFrames.begin(), c.leaverFrames.end(), frame) !=
                                                 c.leaverFrames.end();
        if (resumes) expected.push_back(names[static_cast<size_t>(i)] + ":" + std::to_string(frame));
      }
      EXPECT_EQ(s->log, expected) << "place " << c.place << ", way " << static_cast<int>(c.how) << ", frame "
                                  << frame;
    }
  }
}

// What a wait held is freed after the step that ended the wait; a routine stopped from there ends
// then (its frame is not freed under the code that frees what it held), in every phase's way in.
TEST_F(RoutineSchedulerTest, ARoutineStoppedWhileItsLastWaitIsFreedEndsAfterIt) {
  auto* s = rt::GameObject::Create("s")->AddComponent<ReleasedCondition>();
  bool freed = false;
  auto stopper = std::make_shared<StopsWhenReleased>();
  stopper->owner = s;
  stopper->handle = s->StartCoroutine(s->StoppedAsItsConditionGoes(stopper, &freed));
  stopper.reset();
  Frames(3);
  EXPECT_EQ(s->log, std::vector<std::string>{"condition met:1"});
  EXPECT_TRUE(freed);
}

TEST_F(RoutineSchedulerTest, ARoutineStartedWhileItsObjectIsDestroyedEndsWithIt) {
  auto* b = rt::GameObject::Create("b")->AddComponent<StartsWhileGoing>();
  bool freed = false;
  b->freed = &freed;
  rt::Ref<StartsWhileGoing> ref(b);
  rt::DestroyImmediate(b->gameObject());
  EXPECT_TRUE(freed) << "its frame goes with its owner";
  EXPECT_EQ(b->resumes, 0);
  Frames(2);
  EXPECT_FALSE(ref);
}

}  // namespace
