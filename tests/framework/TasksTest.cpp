/*
 * Drives the task combinators by hand: each MoveNext call is one step, so the tests can state what
 * happens in which call without any frames. Small routines append to a shared log, and comparing
 * that log after each call shows the order of execution. The lists own their routines and use them
 * up while running, whereas completion handlers stay attached. A list reports its start and end
 * through the log and fires onComplete only when it ends normally.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FrameworkFixture.h"
#include "framework/tasks/Tasks.h"
#include "runtime/AsyncOperation.h"

using rt::LogType;

namespace {

using Log = std::vector<std::string>;

// `steps` steps: the i-th step records name + i; the routine ends with its last step.
rt::Routine Steps(Log* log, std::string name, int steps) {
  for (int i = 1; i <= steps; ++i) {
    log->push_back(name + std::to_string(i));
    // No yield follows the last step, so the routine ends in the call that records it. Steps(log,
    // "A", 2) records A1 and yields, then records A2 and is finished.
    if (i < steps) co_yield nullptr;
  }
}

rt::Routine Outer(Log* log) {
  log->push_back("outer1");
  // Yielding a routine makes the combinator finish it first, so outer2 comes after both inner
  // steps.
  co_yield Steps(log, "inner", 2);
  log->push_back("outer2");
}

rt::Routine WaitsAndThrows(Log* log) {
  log->push_back("before");
  co_yield rt::WaitForSeconds{100.f};  // ignored by the combinators
  throw std::runtime_error("step failed");
}

rt::Routine WaitsForRequest(Log* log, std::shared_ptr<rt::AsyncOperation> op) {
  co_yield op;
  log->push_back("after request");
}

// Each step of the combined routine; false once it ended.
int StepsUntilEnd(rt::Routine& r) {
  int calls = 0;
  while (r.MoveNext()) ++calls;
  // MoveNext returns false on the call that ends the routine, and that call is counted too: four
  // true results give 5.
  return calls + 1;
}

class TasksTest : public FrameworkTest {};

TEST_F(TasksTest, SerialRunsEachRoutineToItsEndThenCompletesOnce) {
  rt::LogCapture capture;
  Log log;
  auto serial = std::make_shared<Tasks::SerialTasks>();
  serial->Add(Steps(&log, "A", 2));
  serial->Add(Steps(&log, "B", 1));
  int completed = 0;
  serial->onComplete.Add([&] {
    ++completed;
    log.push_back("complete");
    // Checked inside the handler to fix the order: the end line is logged before the handlers are
    // called.
    EXPECT_TRUE(capture.Contains("All Serialized Tasks Ended"));
  });
  rt::Routine r = serial->GetEnumerator();
  EXPECT_TRUE(r.MoveNext());
  EXPECT_TRUE(serial->isRunning());
  EXPECT_EQ(log, (Log{"A1"}));
  EXPECT_FALSE(r.MoveNext());  // A's last step and B's only step run in the same call
  EXPECT_EQ(log, (Log{"A1", "A2", "B1", "complete"}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(serial->isRunning());
  EXPECT_EQ(capture.Count(LogType::Log, "Serialized Tasks Started, number of tasks: 2"), 1);

  // Consumed: a second run finds nothing and ends at once, with both lines and the handlers.
  rt::Routine again = serial->GetEnumerator();
  EXPECT_FALSE(again.MoveNext());
  // The handler is still attached after the first run, so an empty second run calls it again.
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(capture.Count(LogType::Log, "Serialized Tasks Started, number of tasks: 0"), 1);
}

TEST_F(TasksTest, SingleTaskRunsANestedRoutineBeforeItsOwnNextStep) {
  Log log;
  auto single = std::make_shared<Tasks::SingleTask>(Outer(&log));
  int completed = 0;
  single->onComplete.Add([&] { ++completed; });
  rt::Routine r = single->GetEnumerator();
  // SingleTask spends a separate call on finding that nothing is left, while SerialTasks above
  // completes in the call that runs the last step.
  EXPECT_EQ(StepsUntilEnd(r), 5);  // outer1, inner1, inner2 (ends), outer2 (ends), then the empty check
  EXPECT_EQ(log, (Log{"outer1", "inner1", "inner2", "outer2"}));
  EXPECT_EQ(completed, 1);

  auto none = std::make_shared<Tasks::SingleTask>(rt::Routine{});
  none->onComplete.Add([&] { ++completed; });
  rt::Routine n = none->GetEnumerator();
  // An empty routine is accepted here and completes on the first call; a list's Add refuses one.
  EXPECT_FALSE(n.MoveNext());
  EXPECT_EQ(completed, 2);
}

TEST_F(TasksTest, ParallelAdvancesOneRoutinePerCallInTurn) {
  rt::LogCapture capture;
  Log log;
  auto parallel = std::make_shared<Tasks::ParallelTasks>();
  parallel->Add(Steps(&log, "a", 1));
  parallel->Add(Steps(&log, "b", 1));
  parallel->Add(Steps(&log, "c", 2));
  int completed = 0;
  parallel->onComplete.Add([&] { ++completed; });
  rt::Routine r = parallel->GetEnumerator();
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(log, (Log{"a1"}));
  EXPECT_TRUE(r.MoveNext());
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(log, (Log{"a1", "b1", "c1"}));  // three calls to start all three
  EXPECT_TRUE(r.MoveNext());                // the two empty stacks go, c takes its second step
  EXPECT_EQ(log, (Log{"a1", "b1", "c1", "c2"}));
  // c ended with c2, but its empty stack is noticed only when its turn comes again, so completion
  // arrives one call later.
  EXPECT_FALSE(r.MoveNext());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(capture.Count("Parallel Tasks Started, number of tasks: 3"), 1);
  EXPECT_EQ(capture.Count("All Parallel Tasks Ended"), 1);
}

TEST_F(TasksTest, AddingAnEmptyListWarnsAndItStillRunsAsOneEntry) {
  rt::LogCapture capture;
  Log log;
  auto outer = std::make_shared<Tasks::SerialTasks>();
  auto empty = std::make_shared<Tasks::SerialTasks>();
  outer->Add(std::shared_ptr<Tasks::IEnumerable>(empty));
  EXPECT_EQ(capture.Count(LogType::Error, "Avoid to Register zero size tasks"), 1);
  outer->Add(Steps(&log, "next", 1));
  // The report does not reject the entry: the empty list counts as one of the two.
  EXPECT_EQ(outer->registeredTasks(), 2);
  rt::Routine r = outer->GetEnumerator();
  StepsUntilEnd(r);
  EXPECT_EQ(log, (Log{"next1"}));
  // One end line comes from the nested empty list and one from the outer list.
  EXPECT_EQ(capture.Count("All Serialized Tasks Ended"), 2);
}

TEST_F(TasksTest, NullEntriesAreRefusedAndNothingIsAdded) {
  rt::LogCapture capture;
  auto serial = std::make_shared<Tasks::SerialTasks>();
  // Typed null pointers select the overload for each kind of entry, so all three refusals are
  // exercised and each logs one error.
  serial->Add(std::shared_ptr<Tasks::ITask>());
  serial->Add(std::shared_ptr<Tasks::IEnumerable>());
  serial->Add(rt::Routine{});
  EXPECT_EQ(serial->registeredTasks(), 0);
  EXPECT_EQ(capture.Count(LogType::Error), 3);
}

TEST_F(TasksTest, TaskObjectsRunThroughTheirAdapter) {
  Log log;
  auto func = std::make_shared<Tasks::FuncTask>([&] { log.push_back("func"); });
  func->AddOnComplete([&] { log.push_back("done"); });
  auto serial = std::make_shared<Tasks::SerialTasks>();
  serial->Add(std::shared_ptr<Tasks::ITask>(func));
  serial->Add(Steps(&log, "after", 1));
  rt::Routine r = serial->GetEnumerator();
  StepsUntilEnd(r);
  // The task's own completion handler runs before the list moves on to the next entry.
  EXPECT_EQ(log, (Log{"func", "done", "after1"}));
  EXPECT_TRUE(func->isDone());
}

TEST_F(TasksTest, SerialWaitsForARequestAndIgnoresEngineWaits) {
  Log log;
  auto op = std::make_shared<rt::AsyncOperation>();
  auto serial = std::make_shared<Tasks::SerialTasks>();
  serial->Add(WaitsForRequest(&log, op));
  rt::Routine r = serial->GetEnumerator();
  // While the request is unfinished each call returns true without resuming the routine, however
  // often it is made.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(r.MoveNext());
  EXPECT_TRUE(log.empty());
  op->Finish();
  EXPECT_TRUE(r.MoveNext());  // the adapter sees the request done and ends
  // The request's adapter used up the previous call by ending, so the waiting routine resumes only
  // now and ends in the same call.
  EXPECT_FALSE(r.MoveNext());
  EXPECT_EQ(log, (Log{"after request"}));
}

TEST_F(TasksTest, AnErrorInANestedRoutineEndsTheListWithoutCompletion) {
  Log log;
  auto serial = std::make_shared<Tasks::SerialTasks>();
  serial->Add(WaitsAndThrows(&log));
  int completed = 0;
  serial->onComplete.Add([&] { ++completed; });
  rt::Routine r = serial->GetEnumerator();
  EXPECT_TRUE(r.MoveNext());
  // No time passes between the two calls, yet the routine gets past its 100 second wait and
  // throws. The exception travels out of MoveNext to whoever drives the list.
  EXPECT_THROW(r.MoveNext(), std::runtime_error);
  EXPECT_EQ(completed, 0);
  // The flag is still set after an error, so it does not tell a failed list from one in progress.
  EXPECT_TRUE(serial->isRunning());
}

}  // namespace
