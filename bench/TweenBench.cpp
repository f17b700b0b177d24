// The tweening library under load, each figure beside its baseline in the same run:
// - float tweens stepped one frame (100, 1,000, 64,000) against a plain loop over arrays that does the
//   same easing and the same endless back-and-forth in the same frame (BM_FloatLoopBaseline);
// - 10,000 position tweens stepped one frame, alone and inside whole engine frames;
// - 100,000 tweens made and completed at once, and the frame that recycles them.
// One benchmark iteration is one frame (or one round, where the name says so). Heap allocations are
// counted by replacing the global operator new for this program (the tests' counting one), so "allocs/frame" shows what a
// running frame costs the heap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "../tests/support/CountingNew.h"
#include "BenchSupport.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/Transform.h"
#include "runtime/tween/Tweens.h"

// Shared with the other benchmark files of the program, which count their own allocations with it:
// g_allocations counts every thread's, g_mainThreadAllocations only the thread that runs the frames (a
// game started in the process has a service thread and an analytics writer that allocate at their own
// times, which no frame waits for). The counting operator new counts for the whole run.
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_mainThreadAllocations{0};
namespace {
const std::thread::id g_mainThread = std::this_thread::get_id();

void CountAllocation() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (std::this_thread::get_id() == g_mainThread) g_mainThreadAllocations.fetch_add(1, std::memory_order_relaxed);
}
const bool g_countingEveryAllocation = [] {
  countingnew::onCounted = &CountAllocation;
  countingnew::counting = true;
  return true;
}();
}  // namespace

namespace {

namespace tw = rt::tw;

constexpr float kFrame = 1.f / 60.f;

// The float workload shared by the tweens and the baseline: value i goes from 0 to 1 and back for
// ever, in 0.5 to 2 s, with the default ease.
float DurationOf(int i) { return 0.5f + static_cast<float>(i % 7) * 0.25f; }

void Report(benchmark::State& state, long long allocations, int perFrame) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  state.counters["ns/item"] = benchmark::Counter(frames * perFrame, benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}

// One iteration = one frame's tween phase, after the frame that sets the tweens up.
void TimeTweenPhase(benchmark::State& state, int tweens) {
  tw::Update(kFrame, kFrame);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    tw::Update(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  Report(state, g_allocations.load() - before, tweens);
  state.counters["playing"] = tw::PlayingCount();
}

// The baseline: what a hand-written loop over arrays costs for the same values, the same ease
// function and the same endless yoyo.
void BM_FloatLoopBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> elapsed(n, 0.f), duration(n), start(n, 0.f), change(n, 1.f), value(n, 0.f);
  std::vector<unsigned char> back(n, 0);
  for (int i = 0; i < n; ++i) duration[i] = DurationOf(i);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      float e = elapsed[i] + kFrame;
      if (e >= duration[i]) {
        e -= duration[i];
        back[i] ^= 1;
      }
      elapsed[i] = e;
      float f = e / duration[i];
      if (back[i]) f = 1.f - f;
      value[i] = start[i] + change[i] * tw::Evaluate(tw::Ease::OutQuad, f);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(value.data());
  Report(state, 0, n);
}
BENCHMARK(BM_FloatLoopBaseline)->Arg(100)->Arg(1000)->Arg(64000);

// Float tweens on the values of an array, stepped by the frame's tween phase.
void BM_FloatTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::ResetAll();
  tw::SetCapacity(n, 0);
  std::vector<float> value(n, 0.f);
  for (int i = 0; i < n; ++i)
    tw::ToFloat(&value[i], 1.f, DurationOf(i))->SetLoops(-1, tw::LoopType::Yoyo);
  TimeTweenPhase(state, n);
  rt::ResetAll();
}
BENCHMARK(BM_FloatTweens)->Arg(100)->Arg(1000)->Arg(64000);

// The same floats through a getter and a setter: one type-erased call pair per tween per frame.
void BM_FloatTweensThroughSetter(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::ResetAll();
  tw::SetCapacity(n, 0);
  std::vector<float> value(n, 0.f);
  for (int i = 0; i < n; ++i) {
    float* v = &value[i];
    tw::ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.f, DurationOf(i))->SetLoops(-1, tw::LoopType::Yoyo);
  }
  TimeTweenPhase(state, n);
  rt::ResetAll();
}
BENCHMARK(BM_FloatTweensThroughSetter)->Arg(64000);

// 10,000 objects, each moving back and forth for ever with one of the standard eases.
std::vector<rt::Transform*> StartMovers(int count) {
  rt::ResetAll();
  tw::SetCapacity(count, 16);
  std::vector<rt::Transform*> movers;
  movers.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto* tr = rt::GameObject::Create("mover")->transform();
    tr->SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
    auto ease = static_cast<tw::Ease>(i % tw::kEaseCount);
    tw::DOMove(tr, {static_cast<float>(i % 100) + 5.f, static_cast<float>(i / 100) - 3.f, 1.f}, 0.5f + (i % 7) * 0.25f)
        ->SetEase(ease)
        ->SetLoops(-1, tw::LoopType::Yoyo);
    movers.push_back(tr);
  }
  return movers;
}

// The tween phase alone: one frame of 10,000 position tweens.
void BM_Tween10000Positions(benchmark::State& state) {
  auto movers = StartMovers(10000);
  TimeTweenPhase(state, 10000);
  benchmark::DoNotOptimize(movers.front()->position());
  rt::ResetAll();
}
BENCHMARK(BM_Tween10000Positions)->Unit(benchmark::kMicrosecond);

// One whole engine frame with those 10,000 tweens (the frame loop's own bookkeeping included), and
// beside it what a frame of this engine allocates with no tween at all.
void BM_Frame10000PositionTweens(benchmark::State& state) {
  auto movers = StartMovers(10000);
  rt::Application::Step(kFrame);
  long long before = g_allocations.load();
  for (auto _ : state) rt::Application::Step(kFrame);
  Report(state, g_allocations.load() - before, 10000);
  rt::ResetAll();
  before = g_allocations.load();
  for (int f = 0; f < 600; ++f) rt::Application::Step(kFrame);
  state.counters["allocs/empty frame"] = static_cast<double>(g_allocations.load() - before) / 600.0;
}
BENCHMARK(BM_Frame10000PositionTweens)->Unit(benchmark::kMicrosecond);

// One round: 100,000 tweens made and completed before they ever play (a quarter one by one, the rest
// by the library-wide call, each with its completion callback), then the frame that recycles them.
// After the first round the pool serves every one.
void BM_Make100000TweensAndComplete(benchmark::State& state) {
  rt::ResetAll();
  auto* tr = rt::GameObject::Create("short")->transform();
  long long completed = 0;
  auto run = [&] {
    for (int i = 0; i < 100000; ++i) {
      tw::Tween* t = tw::DOMove(tr, {1, 2, 3}, 0.1f)->SetEase(tw::Ease::OutBack)->SetId(i & 15)
                         ->OnComplete([&completed] { ++completed; });
      if (i % 4 == 0) t->Complete();
    }
    tw::CompleteAll();
    tw::Update(kFrame, kFrame);
  };
  run();  // warm the pool
  completed = 0;
  long long allocations = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    run();
    allocations += g_allocations.load() - before;
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["completions/round"] = static_cast<double>(completed) / rounds;
  state.counters["allocs/round"] = static_cast<double>(allocations) / rounds;
  state.counters["pooled tweens"] = tw::GetPoolStats().tweenersMade;
  rt::ResetAll();
}
BENCHMARK(BM_Make100000TweensAndComplete)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Getter-and-setter float tweens against a plain loop over arrays that makes the same setter calls
// (the same std::function objects, side by side) with the same ease and the same endless yoyo. Both
// run in every iteration, one after the other, each timed on the thread's CPU clock: "ratio" is the
// tweens' frame over the loop's, from the same run. The iteration's own time is the tweens' frame.
void BM_SetterTweensAgainstSetterLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::ResetAll();
  tw::SetCapacity(n, 0);
  std::vector<float> tweened(n, 0.f), looped(n, 0.f);
  for (int i = 0; i < n; ++i) {
    float* v = &tweened[i];
    tw::ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.f, DurationOf(i))->SetLoops(-1, tw::LoopType::Yoyo);
  }
  std::vector<std::function<void(float)>> setters;
  setters.reserve(n);
  for (int i = 0; i < n; ++i) {
    float* v = &looped[i];
    setters.emplace_back([v](float x) { *v = x; });
  }
  std::vector<float> elapsed(n, 0.f), duration(n);
  std::vector<unsigned char> back(n, 0);
  for (int i = 0; i < n; ++i) duration[i] = DurationOf(i);
  tw::Update(kFrame, kFrame);
  double tweenSeconds = 0, loopSeconds = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuSeconds();
    for (int i = 0; i < n; ++i) {
      float e = elapsed[i] + kFrame;
      if (e >= duration[i]) {
        e -= duration[i];
        back[i] ^= 1;
      }
      elapsed[i] = e;
      float f = e / duration[i];
      if (back[i]) f = 1.f - f;
      setters[i](tw::Evaluate(tw::Ease::OutQuad, f));
    }
    benchmark::ClobberMemory();
    const double t1 = bench::ThreadCpuSeconds();
    tw::Update(kFrame, kFrame);
    benchmark::ClobberMemory();
    const double t2 = bench::ThreadCpuSeconds();
    loopSeconds += t1 - t0;
    tweenSeconds += t2 - t1;
    state.SetIterationTime(t2 - t1);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / frames;
  state.counters["tweens ms"] = tweenSeconds * 1e3 / frames;
  state.counters["loop ms"] = loopSeconds * 1e3 / frames;
  state.counters["ratio"] = loopSeconds > 0 ? tweenSeconds / loopSeconds : 0;
  benchmark::DoNotOptimize(looped.data());
  rt::ResetAll();
}
BENCHMARK(BM_SetterTweensAgainstSetterLoop)->Arg(1000)->Arg(64000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Kill and complete by id and by target among `range(0)` live tweens, each with its own id and its
// own target: one iteration kills one tween by its id, completes one by its target and makes both
// again (so the live count holds). Flat from 1,000 to 64,000 live tweens is the goal: neither call
// may walk the tweens that do not match. `range(1)`: 0 goes through all the tweens in turn (each call
// meets memory the cache no longer holds, so past the cache's size the figure is the memory's); 64
// keeps to the 64 newest ids, as a game kills what it made lately, and shows the calls' own cost.
void BM_KillAndCompleteByIdAmongLiveTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::ResetAll();
  tw::SetCapacity(n + 16, 0);
  auto* holder = rt::GameObject::Create("holder");
  std::vector<float> value(n, 0.f);
  std::vector<rt::Transform*> targets;
  targets.reserve(n);
  for (int i = 0; i < n; ++i) targets.push_back(rt::GameObject::Create("t")->transform());
  auto make = [&](int i) {
    tw::ToFloat(&value[i], 1.f, 1000.f, holder)->SetId(i)->SetTarget(targets[i]);
  };
  for (int i = 0; i < n; ++i) make(i);
  tw::Update(kFrame, kFrame);
  const int window = state.range(1) > 0 ? static_cast<int>(state.range(1)) : n;
  int next = 0;
  long long acted = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    const int a = n - window + next, b = n - window + (next + window / 2) % window;
    next = (next + 1) % window;
    acted += tw::Kill(a);
    acted += tw::Complete(targets[b], false);
    make(a);
    make(b);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["acted/round"] = static_cast<double>(acted) / rounds;
  state.counters["allocs/round"] = static_cast<double>(g_allocations.load() - before) / rounds;
  state.counters["live"] = tw::ActiveCount();
  rt::ResetAll();
}
BENCHMARK(BM_KillAndCompleteByIdAmongLiveTweens)
    ->ArgNames({"live", "window"})
    ->Args({1000, 0})->Args({8000, 0})->Args({64000, 0})
    ->Args({1000, 64})->Args({8000, 64})->Args({64000, 64});

}  // namespace
