#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "runtime/Application.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/tk/TextMesh.h"

extern std::atomic<long long> g_allocations;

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

// A frame with 1,320 enabled behaviours that have no per-frame callback (as a played board's cells,
// views and handlers mostly are) against an empty frame, in the same run: each iteration times 200
// frames with the behaviours' root active and 200 with it inactive, on the thread's CPU clock.
// "ratio" is the first over the second; the goal is 1.5 at most. The iteration time is the frame
// with the behaviours.
void BM_FrameWith1320IdleBehaviours(benchmark::State& state) {
  rt::ResetAll();
  auto* root = rt::GameObject::Create("root");
  for (int i = 0; i < 1320; ++i) {
    auto* go = rt::GameObject::Create("idle");
    go->transform()->SetParent(root->transform());
    go->AddComponent<Plain>();
  }
  constexpr int kFrames = 200;
  auto time = [] {
    const double t0 = bench::ThreadCpuSeconds();
    for (int f = 0; f < kFrames; ++f) rt::Application::Step(1.0 / 60.0);
    return (bench::ThreadCpuSeconds() - t0) / kFrames;
  };
  rt::Application::StepFrames(3, 1.0 / 60.0);
  double with = 0, without = 0;
  for (auto _ : state) {
    root->SetActive(true);
    rt::Application::Step(1.0 / 60.0);
    const double w = time();
    root->SetActive(false);
    rt::Application::Step(1.0 / 60.0);
    without += time();
    with += w;
    state.SetIterationTime(w);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["idle us"] = with * 1e6 / n;
  state.counters["empty us"] = without * 1e6 / n;
  state.counters["ratio"] = without > 0 ? with / without : 0;
  rt::ResetAll();
}
BENCHMARK(BM_FrameWith1320IdleBehaviours)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// A pooled object switched on in one frame and off in the next (a root with two behaviours and
// three children with one each), warm: "allocs/cycle" must stay 0. The frames let the world drop
// the places the object's behaviours left in its lists.
void BM_ActivateAndDeactivateWarmObject(benchmark::State& state) {
  rt::ResetAll();
  auto* root = rt::GameObject::Create("pooled");
  root->AddComponent<Plain>();
  root->AddComponent<Counter>();
  for (int i = 0; i < 3; ++i) rt::GameObject::Create("child", root->transform())->AddComponent<Plain>();
  root->SetActive(false);
  for (int warm = 0; warm < 2; ++warm) {
    root->SetActive(true);
    rt::Application::Step(1.0 / 60.0);
    root->SetActive(false);
    rt::Application::Step(1.0 / 60.0);
  }
  // Counted between the first and the last iteration, without what the benchmark loop itself takes.
  long long first = -1, last = 0;
  for (auto _ : state) {
    if (first < 0) first = g_allocations.load();
    root->SetActive(true);
    rt::Application::Step(1.0 / 60.0);
    root->SetActive(false);
    rt::Application::Step(1.0 / 60.0);
    last = g_allocations.load();
  }
  state.counters["allocs/cycle"] = static_cast<double>(last - first) / static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_ActivateAndDeactivateWarmObject);

// A score-like text laid out again with a new text of the same length and a new colour, as a
// floating score number does each frame: "allocs/layout" must stay 0.
void BM_TextMeshLayoutSameLength(benchmark::State& state) {
  rt::ResetAll();
  auto* text = rt::GameObject::Create("text")->AddComponent<rt::tk::TextMesh>();
  text->SetFont(std::make_shared<rt::tk::FixedFont>());
  const std::string texts[2] = {"+1250 points", "+9870 points"};
  text->SetText(texts[1]);
  text->Commit();
  int i = 0;
  long long first = -1, last = 0;
  for (auto _ : state) {
    if (first < 0) first = g_allocations.load();
    text->SetText(texts[i & 1]);
    text->SetColorValue(rt::Color{1, 1, 1, static_cast<float>(i & 255) / 255.f});
    text->Commit();
    ++i;
    last = g_allocations.load();
  }
  state.counters["allocs/layout"] = static_cast<double>(last - first) / static_cast<double>(state.iterations());
  rt::ResetAll();
}
BENCHMARK(BM_TextMeshLayoutSameLength);

}  // namespace
