// The tweening library under load: 10,000 eased position tweens for 600 frames, and 100,000 short
// tweens started and completed. Heap allocations are counted by replacing the global operator new
// for this program, so "allocs/frame" shows what a running frame costs the heap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/tween/Tweens.h"

// Shared with the other benchmark files of the program, which count their own allocations with it.
std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace tw = rt::tw;

constexpr float kFrame = 1.f / 60.f;

// 10,000 objects, each moving back and forth for ever with one of the standard eases.
std::vector<rt::Transform*> StartMovers(int count) {
  rt::Application::ResetForTests();
  tw::ResetForTests();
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
  tw::Update(kFrame, kFrame);  // set-up happens in the first frame
  return movers;
}

// The tween phase alone: 600 frames of 10,000 tweens.
double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_Tween10000PositionsFor600Frames(benchmark::State& state) {
  auto movers = StartMovers(10000);
  long long frames = 0, allocations = 0;
  double ms = 0, worst = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    for (int f = 0; f < 600; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      tw::Update(kFrame, kFrame);
      double one = Millis(std::chrono::steady_clock::now() - t0);
      ms += one;
      worst = std::max(worst, one);
    }
    allocations += g_allocations.load() - before;
    frames += 600;
  }
  benchmark::DoNotOptimize(movers.front()->position());
  state.counters["ms/frame"] = ms / static_cast<double>(frames);
  state.counters["worst ms"] = worst;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["tweens"] = tw::PlayingCount();
  tw::ResetForTests();
  rt::Application::ResetForTests();
}
BENCHMARK(BM_Tween10000PositionsFor600Frames)->Unit(benchmark::kMillisecond);

// The same through whole engine frames (the frame loop's own bookkeeping included).
void BM_Tween10000PositionsWholeFrames(benchmark::State& state) {
  auto movers = StartMovers(10000);
  rt::Application::Step(kFrame);
  long long frames = 0, allocations = 0;
  double ms = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < 600; ++f) rt::Application::Step(kFrame);
    ms += Millis(std::chrono::steady_clock::now() - t0);
    allocations += g_allocations.load() - before;
    frames += 600;
  }
  // For comparison: what a frame of this engine allocates on its own, with no tween at all.
  tw::ResetForTests();
  rt::Application::ResetForTests();
  long long before = g_allocations.load();
  for (int f = 0; f < 600; ++f) rt::Application::Step(kFrame);
  const double emptyFrame = static_cast<double>(g_allocations.load() - before) / 600.0;
  state.counters["ms/frame"] = ms / static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs/empty frame"] = emptyFrame;
}
BENCHMARK(BM_Tween10000PositionsWholeFrames)->Unit(benchmark::kMillisecond);

// 100,000 short tweens started and completed at once (with their completion callbacks), then a
// frame to recycle them; after the first round the pool serves every one.
void BM_StartAndComplete100000ShortTweens(benchmark::State& state) {
  rt::Application::ResetForTests();
  tw::ResetForTests();
  auto* tr = rt::GameObject::Create("short")->transform();
  int completed = 0;
  auto run = [&] {
    for (int i = 0; i < 100000; ++i) {
      tw::Tween* t = tw::DOMove(tr, {1, 2, 3}, 0.1f)->SetEase(tw::Ease::OutBack)->SetId(i & 15)
                         ->OnComplete([&completed] { ++completed; });
      if (i % 4 == 0) t->Complete();
    }
    tw::CompleteAll();  // the rest, by the library-wide operation
    tw::Update(kFrame, kFrame);
  };
  run();  // warm the pool
  long long allocations = 0, rounds = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    run();
    allocations += g_allocations.load() - before;
    ++rounds;
  }
  benchmark::DoNotOptimize(completed);
  state.counters["completions/round"] = static_cast<double>(completed) / static_cast<double>(rounds + 1);
  state.counters["allocs/round"] = static_cast<double>(allocations) / static_cast<double>(rounds);
  state.counters["pooled tweens"] = tw::GetPoolStats().tweenersMade;
  tw::ResetForTests();
  rt::Application::ResetForTests();
}
BENCHMARK(BM_StartAndComplete100000ShortTweens)->Unit(benchmark::kMillisecond);

}  // namespace
