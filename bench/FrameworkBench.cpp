/*
 * Measures small framework costs: drawing random numbers, visiting indices in random order,
 * handing actions from worker threads to the main thread, and logging calls while logging is off.
 * The two hand-over benchmarks share one template and differ only in the enqueue function they
 * pass to it. In each round the producers fill the queue, the main thread waits for them, and one
 * application step then runs the actions. Seeds, log switches and the runtime world are global
 * state, so benchmarks set what they need before their loop.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/platform/Platform.h"
#include "framework/util/QVTool.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace {

using Pallomir::Diagnostics::Debugger;
using QVCommon::QVTool;

void FreshWorld() { rt::ResetAll(); }

void BM_QVToolRand(benchmark::State& state) {
  QVTool::SetSeed(0);
  int sum = 0;
  for (auto _ : state) {
    sum += QVTool::Rand(0, 100);
    benchmark::DoNotOptimize(sum);
  }
  // The seed setting is global, so it is switched off again to keep later code from drawing the
  // fixed sequence.
  QVTool::SetUseSeed(false);
}
BENCHMARK(BM_QVToolRand);

void BM_ExecuteForEachRandomIndex81Cells(benchmark::State& state) {
  int visited = 0;
  for (auto _ : state) {
    QVTool::ExecuteForEachRandomIndex(0, 80, [&visited](int i) {
      visited += i;
      return true;
    });
    benchmark::DoNotOptimize(visited);
  }
}
BENCHMARK(BM_ExecuteForEachRandomIndex81Cells);

// Four producer threads, started once before the timing: each round they enqueue 2,500 actions each,
// then the main thread's frame drains all 10,000. Wall-clock time per round (the producers run on other
// cores, so the main thread's CPU time alone would undercount the work).
class Producers {
 public:
  // The threads start at once but sleep until the first round. Each has its own copy of enqueue,
  // while ran is held by reference and must outlive this object.
  template <class Enqueue>
  Producers(Enqueue enqueue, std::atomic<int>& ran) {
    for (int t = 0; t < 4; ++t)
      threads_.emplace_back([this, enqueue, &ran] {
        int seen = 0;
        for (;;) {
          {
            std::unique_lock lock(mutex_);
            // Comparing round numbers filters out spurious wake-ups: a thread that has seen round
            // 1 sleeps until round_ is 2. None can miss a round, because Round waits for all four
            // before another can begin.
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
          }
          // Runs without holding mutex_, so the producers compete only for the queue being
          // measured. Relaxed order is enough for a plain count.
          for (int i = 0; i < 2500; ++i) enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
          std::lock_guard lock(mutex_);
          if (++done_ == 4) finished_.notify_one();
        }
      });
  }
  ~Producers() {
    {
      // Setting the flag under the lock prevents a lost wake-up between a thread's check and its
      // sleep. The joins must finish before the mutex and condition variables are destroyed.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  // One round: every producer enqueues its share; returns when all have.
  void Round() {
    std::unique_lock lock(mutex_);
    done_ = 0;
    ++round_;
    wake_.notify_all();
    // Waiting releases the mutex, which lets the woken producers read the new round number.
    finished_.wait(lock, [&] { return done_ == 4; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  int round_ = 0, done_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

template <class Enqueue>
void FourThreadsThenDrain(benchmark::State& state, Enqueue enqueue) {
  FreshWorld();
  rt::GameObject::CreateWith<Pallomir::MainThreadKeeper>("MainThreadKeeper");
  Pallomir::TaskRunner::Instance();
  // One untimed frame lets the newly created objects get through their first step before measuring
  // begins.
  rt::Application::Step(1.0 / 60);
  std::atomic<int> ran{0};
  {
    // The inner scope joins the threads before the world is reset below, so none can enqueue into
    // a world being torn down.
    Producers producers(enqueue, ran);
    for (auto _ : state) {
      ran = 0;
      producers.Round();
      rt::Application::Step(1.0 / 60);
      // One step must drain the whole queue: 4 threads × 2,500 actions = 10,000. Leftovers would
      // make the round look too cheap, so the run is marked as failed.
      if (ran.load() != 10000) state.SkipWithError("not every action ran");
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  FreshWorld();
}

void BM_MainThreadKeeper10kFrom4Threads(benchmark::State& state) {
  FourThreadsThenDrain(state, [](std::function<void()> a) { Pallomir::MainThreadKeeper::AddQueue(std::move(a)); });
}
BENCHMARK(BM_MainThreadKeeper10kFrom4Threads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ExecuteOnMainThread10kFrom4Threads(benchmark::State& state) {
  FourThreadsThenDrain(state, [](std::function<void()> a) { Pallomir::TaskManager::ExecuteOnMainThread(std::move(a)); });
}
BENCHMARK(BM_ExecuteOnMainThread10kFrom4Threads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Local logging off and the crash reporter not ready: the line reaches no sink and is never built.
void BM_DisabledLog(benchmark::State& state) {
  FreshWorld();
  Pallomir::Platform::SetCheckAndFixedFirebase(false);
  Debugger::SetEnableLocalLog(false);
  Debugger::Log("start");  // the logger's first use happens outside the loop
  int i = 0;
  for (auto _ : state) {
    Debugger::Log("GameManager.StartGame : State is '", i, "' after ", 2.5f, " seconds.");
    benchmark::DoNotOptimize(++i);
  }
  FreshWorld();
}
BENCHMARK(BM_DisabledLog);

// Passes one literal where the benchmark above passes five arguments, so the difference between
// them shows what the extra arguments cost.
void BM_DisabledLogPlainText(benchmark::State& state) {
  FreshWorld();
  Pallomir::Platform::SetCheckAndFixedFirebase(false);
  Debugger::SetEnableLocalLog(false);
  Debugger::Log("start");
  for (auto _ : state) Debugger::Log("GameManager.StartGame : State is not 'PENDING'.");
  FreshWorld();
}
BENCHMARK(BM_DisabledLogPlainText);

}  // namespace
