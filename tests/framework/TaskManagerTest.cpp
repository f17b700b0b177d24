/*
 * Checks three things: a component that exists once, a runner that plays delayed actions and
 * routines, and two queues that carry actions to the main thread. Time moves only when a test
 * calls Frame or Frames from the fixture, so each expectation is tied to an exact number of
 * frames. The singleton and the runner outlive a single call, so the set-ups reset or create them
 * before a test body starts. The queue tests join their worker before stepping a frame, which
 * keeps plain locals usable from the queued actions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "FrameworkFixture.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/tasks/SingletonComponent.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/Tasks.h"
#include "runtime/GameObject.h"
#include "runtime/SceneManager.h"

using Pallomir::MainThreadKeeper;
using Pallomir::TaskManager;
using Pallomir::TaskRunner;
using rt::LogType;

namespace {

class Solo : public Pallomir::SingletonComponent<Solo> {
  RT_COMPONENT(Solo, Pallomir::SingletonComponent<Solo>, "Tests.Solo")
 public:
  // Static, so it counts Init over all instances and carries over between tests until SetUp clears
  // it.
  inline static int inits = 0;

 protected:
  void Init() override { ++inits; }
};

class SingletonTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Solo::inits = 0;
  }
};

TEST_F(SingletonTest, MissingInstanceIsCreatedTemporarilyWithOneWarning) {
  rt::LogCapture log;
  Solo* first = Solo::Instance();
  Solo* second = Solo::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The second access finds the object made by the first, so two calls still give one warning.
  EXPECT_EQ(log.Count(LogType::Warning, "No instance of Tests.Solo, a temporary one is created."), 1);
  EXPECT_EQ(rt::GameObject::Find("Temp Instance of Tests.Solo"), first->gameObject());
  EXPECT_TRUE(first->IsValid());
  EXPECT_EQ(Solo::inits, 1);
}

TEST_F(SingletonTest, SceneInstanceIsFoundAndASecondOneRemovesItself) {
  rt::LogCapture log;
  Solo* placed = rt::GameObject::CreateWith<Solo>("Placed")->GetComponent<Solo>();
  rt::GameObject* other = rt::GameObject::CreateWith<Solo>("Other");
  EXPECT_EQ(log.Count(LogType::Error, "Destory for SingletonComponent"), 1);
  // The error is logged while the second component is being created, but the removal is checked
  // only once a frame has passed.
  Frame();
  EXPECT_EQ(other->GetComponent<Solo>(), nullptr);  // the component went, its object stays
  EXPECT_FALSE(other->IsDestroyed());
  EXPECT_EQ(Solo::Instance(), placed);
  EXPECT_EQ(Solo::inits, 1);
  EXPECT_EQ(log.Count(LogType::Warning), 0);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedOnNextAccess) {
  Solo* placed = rt::GameObject::CreateWith<Solo>("Placed")->GetComponent<Solo>();
  rt::DestroyImmediate(placed->gameObject());
  // Opened after the destruction, so the count covers only what the next access logs.
  rt::LogCapture log;
  Solo* next = Solo::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(log.Count(LogType::Warning, "No instance of Tests.Solo"), 1);
}

struct Probe {
  int count = 0;
  // Stays -1 until the action has run.
  int frame = -1;
};

class TaskManagerTest : public FrameworkTest {};

rt::Routine Empty() { co_return; }

TEST_F(TaskManagerTest, DoNextFrameRunsAfterTheGivenNumberOfFrames) {
  // With yields = 2 and start = s, the count is 0 before each of the two frames, then 1, and the
  // recorded frame is s + 2.
  for (int yields : {0, 1, 2, 5}) {
    SCOPED_TRACE(yields);
    Probe p;
    int start = rt::Time::frameCount();
    TaskManager::DoNextFrame([&p] { p.frame = rt::Time::frameCount(), ++p.count; }, yields);
    if (yields == 0) {
      EXPECT_EQ(p.count, 1);  // before it returns
    }
    for (int i = 0; i < yields; ++i) {
      EXPECT_EQ(p.count, 0);
      Frame();
    }
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.frame, start + yields);
    // Further frames show that the action is not repeated.
    Frames(3);
    EXPECT_EQ(p.count, 1);
  }
}

TEST_F(TaskManagerTest, DoSecondsAfterWaitsScaledTime) {
  int calls = 0;
  TaskManager::DoSecondsAfter([&calls] { ++calls; }, 0.5f);
  // 4 x 0.1 = 0.4 s, short of the 0.5 s delay. The next five frames run at time scale 0 and add
  // nothing, and the last two bring the total to 0.6 s, past the limit without depending on float
  // rounding at exactly 0.5.
  Frames(4, 0.1);
  EXPECT_EQ(calls, 0);
  rt::Time::SetTimeScale(0.f);
  Frames(5, 0.1);
  EXPECT_EQ(calls, 0);
  rt::Time::SetTimeScale(1.f);
  Frames(2, 0.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TaskManagerTest, NullActionsAreRefusedWithoutACrash) {
  rt::LogCapture log;
  TaskManager::DoNextFrame(nullptr, 0);
  TaskManager::DoSecondsAfter(nullptr, 1.f);
  // The errors are counted after two frames, so a second report from a later step would fail the
  // test too.
  Frames(2);
  EXPECT_EQ(log.Count(LogType::Error, "TaskManager.DoNextFrame : action is null"), 1);
  EXPECT_EQ(log.Count(LogType::Error, "TaskManager.DoSecondsAfter : action is null"), 1);
}

TEST_F(TaskManagerTest, RunnerSurvivesSceneChanges) {
  rt::SceneManager::Register("Elsewhere", [](rt::Scene) {});
  int calls = 0;
  // Three frames of delay keep the action pending across the scene load; the four frames below
  // leave one to spare.
  TaskManager::DoNextFrame([&calls] { ++calls; }, 3);
  rt::SceneManager::LoadScene("Elsewhere");
  Frames(4);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(rt::GameObject::Find("TaskRunner"), nullptr);
}

TEST_F(TaskManagerTest, WithoutAUsableRunnerNothingStartsSilently) {
  TaskRunner::Instance()->runner()->SetEnabled(false);
  rt::LogCapture log;
  int calls = 0;
  EXPECT_FALSE(TaskManager::StartRoutine(Empty()));
  // A delay of 0 normally runs the action before the call returns, so a count of 0 right
  // afterwards proves it was dropped.
  TaskManager::DoNextFrame([&calls] { ++calls; }, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Lines().empty());
}

// Yields after every increment, so it takes n resumes to count to n and one more to end.
rt::Routine CountSteps(int* steps, int n) {
  for (int i = 0; i < n; ++i) {
    ++*steps;
    co_yield nullptr;
  }
}

rt::Routine NestedSteps(int* steps) {
  ++*steps;
  co_yield CountSteps(steps, 2);
  ++*steps;
}

TEST_F(TaskManagerTest, ManagedRoutinesStepOncePerFixedStepAndPause) {
  auto runner = TaskRunner::Instance();
  Frame();  // the runner's component has started
  int steps = 0;
  runner->RunManaged(NestedSteps(&steps));
  // RunManaged only registers the routine; its first step waits for a fixed step.
  EXPECT_EQ(steps, 0);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(steps, 2);  // the outer step, then the nested routine's first
  runner->PauseManaged();
  Frames(3, 0.02);
  EXPECT_EQ(steps, 2);
  runner->ResumeManaged();
  // Two increments remain, the nested routine's second and the outer one's last. Six frames leave
  // room for the steps in which a routine merely ends, after which the runner must have let go of
  // it.
  Frames(6, 0.02);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(runner->runner()->managedCount(), 0u);

  int sync = 0;
  // RunSync drives the routine to its end inside the call, so no frame is needed. The list below
  // adds 2 to the same counter, giving 7.
  runner->RunSync(CountSteps(&sync, 5));
  EXPECT_EQ(sync, 5);

  // A task list runs as its enumerator.
  auto serial = std::make_shared<Tasks::SerialTasks>();
  serial->Add(CountSteps(&sync, 2));
  EXPECT_TRUE(runner->Run(std::shared_ptr<Tasks::IEnumerable>(serial)));
  Frames(3);
  EXPECT_EQ(sync, 7);
}

// ---- The two main-thread queues ---------------------------------------------------------------------

class MainThreadQueueTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Both receivers must exist before a worker posts to them, because a worker thread does not
    // create the runner itself.
    MainThreadKeeper::Instance()->Initialize();
    TaskRunner::Instance();  // start-up creates the runner on the main thread
  }
};

TEST_F(MainThreadQueueTest, ActionsFromAnotherThreadRunOnTheMainThreadInOrder) {
  std::vector<std::string> order;
  // Atomic because a misrouted action would increment it from the worker. The order vector has no
  // lock and relies on being touched by the main thread alone.
  std::atomic<int> offMain{0};
  auto record = [&](std::string name) {
    return [&order, &offMain, name] {
      if (!rt::Application::IsMainThread()) ++offMain;
      order.push_back(name);
    };
  };
  std::thread worker([&] {
    MainThreadKeeper::AddQueue(record("a"));
    MainThreadKeeper::AddQueue(record("b"));
    MainThreadKeeper::AddQueue(record("c"));
    TaskManager::ExecuteOnMainThread(record("x"));
    TaskManager::ExecuteOnMainThread(record("y"));
  });
  // Joining first guarantees that all five actions are queued before the single frame that drains
  // them.
  worker.join();
  EXPECT_TRUE(order.empty());  // never on the enqueueing thread
  Frame();
  // Sorting also hides the order within each queue; EachQueueKeepsFirstInFirstOut checks that
  // part.
  std::sort(order.begin() + 0, order.end());  // the two queues drain in component order; each is FIFO
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "x", "y"}));
  EXPECT_EQ(offMain.load(), 0);
}

TEST_F(MainThreadQueueTest, ARunnerHeldByAnotherThreadOutlivesItsDestructionInert) {
  // The runner used to delete itself while other threads could still hold its pointer.
  auto held = TaskRunner::Instance();
  std::atomic<bool> destroyed{false}, ran{false};
  std::thread worker([&] {
    while (!destroyed) std::this_thread::yield();
    // The worker spins until the flag is set, so this post surely comes after Destroy and goes to
    // a runner that is already gone.
    held->ExecuteOnMainThread([&] { ran = true; });
  });
  held->Destroy();
  destroyed = true;
  worker.join();
  // A runner made in the same frame is a working one, on an object of its own.
  auto fresh = TaskRunner::Instance();
  EXPECT_NE(fresh, held);
  Frames(2);
  EXPECT_FALSE(ran);
  int steps = 0;
  // Run takes the first step inside the call, so the count is 1 without another frame.
  EXPECT_TRUE(fresh->Run(CountSteps(&steps, 1)));
  EXPECT_EQ(steps, 1);
}

TEST_F(MainThreadQueueTest, EachQueueKeepsFirstInFirstOut) {
  std::vector<int> keeper, mono;
  for (int i = 0; i < 50; ++i) {
    MainThreadKeeper::AddQueue([&keeper, i] { keeper.push_back(i); });
    TaskManager::ExecuteOnMainThread([&mono, i] { mono.push_back(i); });
  }
  Frame();
  // The sizes are asserted first because an empty vector also counts as sorted.
  ASSERT_EQ(keeper.size(), 50u);
  ASSERT_EQ(mono.size(), 50u);
  EXPECT_TRUE(std::is_sorted(keeper.begin(), keeper.end()));
  EXPECT_TRUE(std::is_sorted(mono.begin(), mono.end()));
}

// Pins a difference between the queues: an action posted from within a running action waits a
// frame in the keeper, but runs in the same drain in the task runner. Code that posts from inside
// an action depends on it.
TEST_F(MainThreadQueueTest, KeeperRunsLateArrivalsNextFrameTaskRunnerInTheSameDrain) {
  int keeperInner = 0, monoInner = 0;
  MainThreadKeeper::AddQueue([&] { MainThreadKeeper::AddQueue([&] { ++keeperInner; }); });
  TaskManager::ExecuteOnMainThread([&] { TaskManager::ExecuteOnMainThread([&] { ++monoInner; }); });
  Frame();
  EXPECT_EQ(keeperInner, 0);
  EXPECT_EQ(monoInner, 1);
  Frame();
  EXPECT_EQ(keeperInner, 1);
}

TEST_F(MainThreadQueueTest, EmptyAndThrowingActionsDoNotStopTheDrain) {
  rt::LogCapture log;
  int after = 0;
  MainThreadKeeper::AddQueue(nullptr);
  MainThreadKeeper::AddQueue([] { throw std::runtime_error("keeper boom"); });
  // Placed behind an empty and a throwing entry, so it runs only if the drain carries on. One such
  // action per queue makes the expected total 2.
  MainThreadKeeper::AddQueue([&after] { ++after; });
  TaskManager::ExecuteOnMainThread(nullptr);
  TaskManager::ExecuteOnMainThread([] { throw std::runtime_error("mono boom"); });
  TaskManager::ExecuteOnMainThread([&after] { ++after; });
  Frame();
  EXPECT_EQ(after, 2);
  EXPECT_EQ(log.Count(LogType::Warning, "MonoTask.Update executeOnMainThreadQueue action is null"), 1);
  EXPECT_EQ(log.Count(LogType::Exception, "keeper boom"), 1);
  EXPECT_EQ(log.Count(LogType::Exception, "mono boom"), 1);
  EXPECT_EQ(log.Count(LogType::Warning), 1);  // the keeper skips its empty entry silently
}

TEST_F(MainThreadQueueTest, ExecuteOnMainThreadWithoutTheRunnerComponentReportsAnAssertion) {
  UseCountry("KR");
  // Removes only the component, not the whole runner as Destroy does below. The posted action is
  // then dropped and the assertion is the only trace of it.
  rt::DestroyImmediate(TaskRunner::Instance()->runner());
  rt::LogCapture log;
  int calls = 0;
  TaskManager::ExecuteOnMainThread([&calls] { ++calls; });
  Frame();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_"), 1);
}

TEST_F(MainThreadQueueTest, AnotherThreadNeverCreatesTheRunner) {
  UseCountry("KR");
  TaskRunner::Instance()->Destroy();
  rt::LogCapture log;
  std::thread worker([] { TaskManager::ExecuteOnMainThread([] {}); });
  worker.join();
  // Checked before the next frame, while nothing but the worker has had a chance to create the
  // runner.
  EXPECT_EQ(rt::GameObject::Find("TaskRunner"), nullptr);
  Frame();
  // The logger's start, handed to the main thread by the assert, makes a runner there: a working one,
  // not one on the object that died at the end of the frame.
  rt::GameObject* made = rt::GameObject::Find("TaskRunner");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetComponent<Pallomir::MonoTask>(), nullptr);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_"), 1);
}

}  // namespace
