// Routines against raw C++20 coroutines, in the same run. One iteration is one frame's routine phase
// alone, as the frame runs it after Update (the rest of a frame costs the same with or without
// routines), with the frame count and the clocks advanced by hand:
// - 1, 1,000 and 10,000 routines waiting on the next frame, against resuming as many raw coroutines
//   (BM_RawCoroutineResumes: a minimal coroutine type resumed from a vector of handles);
// - the same sizes with both in one benchmark, in alternating blocks of about 200 microseconds
//   (BM_RoutinesAgainstRawInterleaved): on a loaded machine the speed a thread gets moves from one
//   moment to the next, and two blocks this short, one after the other, see the same machine. Each
//   pair of blocks gives a ratio; "ratio" is their median, so a pair that lost the processor
//   halfway does not move it: the figure to trust there;
// - 10,000 routines waiting on times spread over 10 s: about 17 are due in each 1/60 s frame, and
//   only those may cost. "due/frame" says how many were resumed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <exception>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/detail/WorldState.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The least a coroutine can be: resumed by hand, yielding nothing but a suspension.
struct Raw {
  struct promise_type {
    Raw get_return_object() { return Raw{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Raw RawLoop(long long* n) {
  for (;;) {
    co_yield nullptr;
    ++*n;
  }
}

void BM_RawCoroutineResumes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  long long count = 0;
  std::vector<std::coroutine_handle<Raw::promise_type>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(RawLoop(&count).handle);
  for (auto h : handles) h.resume();  // up to the first yield, as a started routine is
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  for (auto h : handles) h.destroy();
  benchmark::DoNotOptimize(count);
  state.counters["ns/resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawCoroutineResumes)->Arg(1)->Arg(1000)->Arg(10000);

class Looper : public rt::Behaviour {
  RT_COMPONENT(Looper, rt::Behaviour, "Bench.Looper")
 public:
  long long resumes = 0;
  rt::Routine EveryFrame() {
    for (;;) {
      co_yield nullptr;
      ++resumes;
    }
  }
  // First wakes `offset` seconds from now, then every `period` seconds.
  rt::Routine Every(float offset, float period) {
    co_yield rt::WaitForSeconds{offset};
    for (;;) {
      ++resumes;
      co_yield rt::WaitForSeconds{period};
    }
  }
};

// The frame's routine phase and nothing else of the frame. The frame count lives in the loop and
// the clocks are set from it rather than added to: a count or a sum carried through memory from one
// frame to the next costs every iteration a few nanoseconds of latency that a real frame, with its
// microseconds of other work, never shows, and that the raw baseline does not pay. For the same
// reason the next frame's clocks are set as soon as a phase returns: a frame sets them long before
// its routine phase reads them, and a phase reading them straight after they were computed and
// stored would wait on that in every iteration.
struct Clock {
  int frame = rt::detail::W().frameCount;
  Clock() { Advance(); }
  void Advance() {
    auto& w = rt::detail::W();
    w.frameCount = ++frame;
    const double now = frame * kFrame;
    // One store per clock, as the frame makes them: the compiler would otherwise write two clocks in
    // one wide store, which a narrower read may have to wait out rather than be handed on.
    w.time = now;
    benchmark::ClobberMemory();
    w.realtime = w.unscaledTime = now;
  }
  void RoutinePhase() {
    rt::detail::RunFrameRoutines();
    Advance();
  }
};

// All the routines belong to one behaviour, so nothing per behaviour is measured.
Looper* MakeLooper() {
  rt::ResetAll();
  return rt::GameObject::Create("looper")->AddComponent<Looper>();
}

void BM_RoutinesWaitingNextFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Looper* looper = MakeLooper();
  for (int i = 0; i < n; ++i) looper->StartCoroutine(looper->EveryFrame());
  Clock clock;
  clock.RoutinePhase();
  const long long before = looper->resumes;
  for (auto _ : state) clock.RoutinePhase();
  const double frames = static_cast<double>(state.iterations());
  state.counters["resumes/frame"] = static_cast<double>(looper->resumes - before) / frames;
  state.counters["ns/resume"] =
      benchmark::Counter(frames * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rt::ResetAll();
}
BENCHMARK(BM_RoutinesWaitingNextFrame)->Arg(1)->Arg(1000)->Arg(10000);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// One iteration: a block of raw passes, then a block of routine phases over as many routines, each
// block timed on its own; a block is enough passes for about 100,000 resumes.
void BM_RoutinesAgainstRawInterleaved(benchmark::State& state) {
  using Steady = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const int passes = std::max(1, 100000 / n);
  long long count = 0;
  std::vector<std::coroutine_handle<Raw::promise_type>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(RawLoop(&count).handle);
  for (auto h : handles) h.resume();
  Looper* looper = MakeLooper();
  for (int i = 0; i < n; ++i) looper->StartCoroutine(looper->EveryFrame());
  Clock clock;
  clock.RoutinePhase();
  const long long before = looper->resumes;
  const double perBlock = static_cast<double>(passes) * n;
  std::vector<double> raw, routine, ratio;
  for (auto _ : state) {
    const auto t0 = Steady::now();
    for (int p = 0; p < passes; ++p) {
      for (auto h : handles) h.resume();
      benchmark::ClobberMemory();
    }
    const auto t1 = Steady::now();
    for (int p = 0; p < passes; ++p) clock.RoutinePhase();
    const auto t2 = Steady::now();
    const double rawNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / perBlock;
    const double routineNs = std::chrono::duration<double, std::nano>(t2 - t1).count() / perBlock;
    raw.push_back(rawNs);
    routine.push_back(routineNs);
    ratio.push_back(routineNs / rawNs);
  }
  for (auto h : handles) h.destroy();
  benchmark::DoNotOptimize(count);
  state.counters["raw ns/resume"] = Median(raw);
  state.counters["routine ns/resume"] = Median(routine);
  state.counters["ratio"] = Median(ratio);
  state.counters["resumes/frame"] =
      static_cast<double>(looper->resumes - before) / (static_cast<double>(state.iterations()) * passes);
  rt::ResetAll();
}
BENCHMARK(BM_RoutinesAgainstRawInterleaved)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutinesWaitingOnTimes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Looper* looper = MakeLooper();
  for (int i = 0; i < n; ++i)
    looper->StartCoroutine(looper->Every(10.f * static_cast<float>(i) / static_cast<float>(n), 10.f));
  Clock clock;
  clock.RoutinePhase();
  const long long before = looper->resumes;
  for (auto _ : state) clock.RoutinePhase();
  const double frames = static_cast<double>(state.iterations());
  const double due = static_cast<double>(looper->resumes - before);
  state.counters["due/frame"] = due / frames;
  state.counters["ns/due"] = benchmark::Counter(due, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rt::ResetAll();
}
BENCHMARK(BM_RoutinesWaitingOnTimes)->Arg(10000);

}  // namespace
