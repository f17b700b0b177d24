// What a routine's frame holds and where frames come from: what a yield handed over (a predicate and
// its captures, a nested routine nobody took) goes once the next step has returned, and frames made
// on one thread may be freed on another.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"

namespace {

// The wait is a named local: a temporary made in the co_yield would have its functor freed by g++ 12
// while the routine still waits on it.
rt::Routine HoldsThenWaitsAFrame(std::shared_ptr<int> token) {
  rt::WaitUntil wait{[token] { return *token > 0; }};
  token.reset();
  co_yield std::move(wait);
  co_yield nullptr;
}

rt::Routine Inner([[maybe_unused]] std::shared_ptr<int> token) { co_yield nullptr; }

rt::Routine YieldsANestedOneThenAFrame(std::shared_ptr<int> token) {
  co_yield Inner(std::move(token));
  co_yield nullptr;
}

rt::Routine Counts(int* n, int steps) {
  for (int i = 0; i < steps; ++i) {
    ++*n;
    co_yield nullptr;
  }
}

class Holder : public rt::Behaviour {
  RT_COMPONENT(Holder, rt::Behaviour, "Tests.RoutineFrameHolder")
};

using RoutineFrameTest = RuntimeTest;

TEST_F(RoutineFrameTest, AYieldsHandOverGoesOnceTheNextStepReturns) {
  // Stepped by hand.
  auto token = std::make_shared<int>(1);
  rt::Routine r = HoldsThenWaitsAFrame(token);
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Current().kind, rt::YieldInstruction::Kind::Until);
  EXPECT_EQ(token.use_count(), 2) << "the condition holds its capture while the routine waits on it";
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Current().kind, rt::YieldInstruction::Kind::NextFrame);
  EXPECT_FALSE(r.Current().predicate);
  EXPECT_EQ(token.use_count(), 1);

  rt::Routine outer = YieldsANestedOneThenAFrame(token);
  ASSERT_TRUE(outer.MoveNext());
  EXPECT_EQ(outer.Current().kind, rt::YieldInstruction::Kind::Nested);
  EXPECT_EQ(token.use_count(), 2) << "held by the nested routine's frame";
  ASSERT_TRUE(outer.MoveNext());  // nobody took the nested routine
  EXPECT_EQ(token.use_count(), 1);

  // Run by the frame: the condition is met in the first frame, the routine then waits for the next.
  auto* h = rt::GameObject::Create("h")->AddComponent<Holder>();
  h->StartCoroutine(HoldsThenWaitsAFrame(token));
  EXPECT_EQ(token.use_count(), 2);
  Frame();
  EXPECT_EQ(token.use_count(), 1);
}

// Threads make routines, step them, free half and hand the rest to this thread, then end (what they
// freed goes to the store every thread draws on); this thread frees those and makes routines again.
TEST_F(RoutineFrameTest, FramesMadeOnOneThreadAreFreedOnAnother) {
  constexpr int kThreads = 4, kEach = 200, kSteps = 3;
  std::vector<int> counts(kThreads * kEach, 0);
  std::vector<rt::Routine> handed;
  std::mutex mutex;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        rt::Routine r = Counts(&counts[static_cast<size_t>(t * kEach + i)], kSteps);
        r.MoveNext();
        if (i % 2) {
          std::lock_guard lock(mutex);
          handed.push_back(std::move(r));
        } else {
          while (r.MoveNext()) {
          }
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (auto& r : handed)
    while (r.MoveNext()) {
    }
  handed.clear();
  for (int c : counts) ASSERT_EQ(c, kSteps);

  // And the other way: made here, run and freed by a thread that then ends.
  std::vector<int> more(500, 0);
  for (size_t i = 0; i < more.size(); ++i) handed.push_back(Counts(&more[i], kSteps));
  std::thread([&handed] {
    for (auto& r : handed)
      while (r.MoveNext()) {
      }
    handed.clear();
  }).join();
  for (int c : more) ASSERT_EQ(c, kSteps);
  int after = 0;
  for (int i = 0; i < 1000; ++i) {
    rt::Routine r = Counts(&after, 1);
    while (r.MoveNext()) {
    }
  }
  EXPECT_EQ(after, 1000);
}

}  // namespace
