#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/Application.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"

namespace {

class Counter : public rt::Behaviour {
  RT_COMPONENT(Counter, rt::Behaviour, "Bench.Counter")
 public:
  int n = 0;
  void Update() override { ++n; }
};

class Waiter : public rt::Behaviour {
  RT_COMPONENT(Waiter, rt::Behaviour, "Bench.Waiter")
 public:
  int n = 0;
  rt::Routine Loop() {
    for (;;) {
      co_yield nullptr;
      ++n;
    }
  }
};

class Plain : public rt::Behaviour {
  RT_COMPONENT(Plain, rt::Behaviour, "Bench.Plain")
};

// One whole frame with 2,000 behaviours that update and 1,000 routines (one per behaviour) waiting
// on the next frame; the counters show that each frame did that work. The routine phase alone,
// beside raw coroutines, is in RoutineBench.cpp.
void BM_FrameWith2000UpdatesAnd1000Routines(benchmark::State& state) {
  rt::ResetAll();
  std::vector<Counter*> counters;
  std::vector<Waiter*> waiters;
  for (int i = 0; i < 2000; ++i) counters.push_back(rt::GameObject::Create("u")->AddComponent<Counter>());
  for (int i = 0; i < 1000; ++i) {
    auto* w = rt::GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Loop());
    waiters.push_back(w);
  }
  rt::Application::Step(1.0 / 60.0);
  auto total = [](const auto& list) {
    long long n = 0;
    for (const auto* b : list) n += b->n;
    return n;
  };
  const long long updates = total(counters), resumes = total(waiters);
  for (auto _ : state) rt::Application::Step(1.0 / 60.0);
  const double frames = static_cast<double>(state.iterations());
  state.counters["updates/frame"] = static_cast<double>(total(counters) - updates) / frames;
  state.counters["resumes/frame"] = static_cast<double>(total(waiters) - resumes) / frames;
  rt::ResetAll();
}
BENCHMARK(BM_FrameWith2000UpdatesAnd1000Routines)->Unit(benchmark::kMicrosecond);

// Creating 10,000 objects with two components each, then destroying them at the end of a frame.
void BM_CreateAndDestroy10000Objects(benchmark::State& state) {
  rt::ResetAll();
  std::vector<rt::GameObject*> objects;
  objects.reserve(10000);
  for (auto _ : state) {
    objects.clear();
    for (int i = 0; i < 10000; ++i) {
      auto* go = rt::GameObject::Create("o");
      go->AddComponent<Plain>();
      go->AddComponent<Counter>();
      objects.push_back(go);
    }
    for (auto* go : objects) rt::Destroy(go);
    rt::Application::Step(1.0 / 60.0);
  }
  rt::ResetAll();
}
BENCHMARK(BM_CreateAndDestroy10000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
