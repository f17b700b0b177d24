// Routines against raw C++20 coroutines, in the same run. One iteration is one frame's routine phase
// alone, as the frame runs it after Update (the rest of a frame costs the same with or without
// routines), with the frame count and the clocks advanced by hand:
// - 1, 1,000 and 10,000 routines waiting on the next frame, against resuming as many raw coroutines
//   (BM_RawCoroutineResumes: a minimal coroutine type resumed from a vector of handles);
// - 10,000 routines waiting on times spread over 10 s: about 17 are due in each 1/60 s frame, and
//   only those may cost. "due/frame" says how many were resumed.
#include <benchmark/benchmark.h>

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

// The frame's routine phase and nothing else of the frame.
void RoutinePhase() {
  auto& w = rt::detail::W();
  ++w.frameCount;
  w.time += kFrame;
  w.realtime += kFrame;
  w.unscaledTime += kFrame;
  rt::detail::RunFrameRoutines();
}

// All the routines belong to one behaviour, so nothing per behaviour is measured.
Looper* MakeLooper() {
  rt::ResetAll();
  return rt::GameObject::Create("looper")->AddComponent<Looper>();
}

void BM_RoutinesWaitingNextFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Looper* looper = MakeLooper();
  for (int i = 0; i < n; ++i) looper->StartCoroutine(looper->EveryFrame());
  RoutinePhase();
  const long long before = looper->resumes;
  for (auto _ : state) RoutinePhase();
  const double frames = static_cast<double>(state.iterations());
  state.counters["resumes/frame"] = static_cast<double>(looper->resumes - before) / frames;
  state.counters["ns/resume"] =
      benchmark::Counter(frames * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rt::ResetAll();
}
BENCHMARK(BM_RoutinesWaitingNextFrame)->Arg(1)->Arg(1000)->Arg(10000);

void BM_RoutinesWaitingOnTimes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Looper* looper = MakeLooper();
  for (int i = 0; i < n; ++i)
    looper->StartCoroutine(looper->Every(10.f * static_cast<float>(i) / static_cast<float>(n), 10.f));
  RoutinePhase();
  const long long before = looper->resumes;
  for (auto _ : state) RoutinePhase();
  const double frames = static_cast<double>(state.iterations());
  const double due = static_cast<double>(looper->resumes - before);
  state.counters["due/frame"] = due / frames;
  state.counters["ns/due"] = benchmark::Counter(due, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rt::ResetAll();
}
BENCHMARK(BM_RoutinesWaitingOnTimes)->Arg(10000);

}  // namespace
