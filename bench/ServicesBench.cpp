// The services on the hot paths of a frame:
// - an analytics event from the main thread through the tracker, the consent rule and the format into
//   the desktop client's hand-off (its SQLite write runs on the client's own thread): main-thread CPU
//   time per event, and its allocations;
// - the same event end to end at 1,000 events per second: from the hand-off until its row is committed
//   (wall time, measured by the store for each row; the iteration time is the 1 ms slot);
// - the interstitial gate as the screen manager asks it on every popup show and screen change (the
//   game's video-only mode): CPU time per question and allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/DesktopAnalyticsStore.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "services/Registration.h"
#include "services/ads/AdManager.h"
#include "services/tracker/VORLUHelper.h"

extern std::atomic<long long> g_allocations;

namespace {

namespace fs = std::filesystem;

struct US : Pallomir::Native::DummyExt {
  std::string GetCurrentLocaleID() override { return "US"; }
};

// A clean run with the preference store (and so the analytics database) in a fresh folder.
fs::path FreshServices() {
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  rt::Log::SetStderr(false);
  fs::path dir = fs::temp_directory_path() / ("nib-services-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  rt::Prefs::Open(dir.string());
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  Pallomir::NativeInterface::SetExt(std::make_shared<US>());
  RegisterServicesLayer();
  Pallomir::TaskRunner::Instance();
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Platform::SetFinishedCheckFirebase(true);
  return dir;
}

rt::vendor::DesktopAnalytics& Desktop() {
  return *std::dynamic_pointer_cast<rt::vendor::DesktopAnalytics>(rt::vendor::Services::analytics());
}

void BM_AnalyticsEventMainThread(benchmark::State& state) {
  fs::path dir = FreshServices();
  VORLUHelper::logEvent("warm", {1});
  Desktop().Flush();
  long long allocations = 0;
  int n = 0;
  for (auto _ : state) {
    long long a0 = g_allocations.load(std::memory_order_relaxed);
    double t0 = bench::ThreadCpuSeconds();
    VORLUHelper::logEvent("Economy", {"DAILY_SPIN", "IG_HAMMER", 1, 145.44f});
    double t1 = bench::ThreadCpuSeconds();
    allocations += g_allocations.load(std::memory_order_relaxed) - a0;
    state.SetIterationTime(t1 - t0);
    // The writer keeps up; a pause now and then keeps its queue far from its bound.
    if (++n % 4096 == 0) Desktop().Flush();
  }
  Desktop().Flush();
  state.counters["allocs/event"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["dropped"] = static_cast<double>(Desktop().store()->dropped());
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  fs::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AnalyticsEventEndToEndAt1000PerSecond(benchmark::State& state) {
  fs::path dir = FreshServices();
  VORLUHelper::logEvent("warm", {1});
  Desktop().Flush();
  auto before = Desktop().store()->latency();
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::this_thread::sleep_until(next);  // one event a millisecond, as a busy frame might send
    next += std::chrono::milliseconds(1);
    VORLUHelper::logEvent("Score", {1234});
    state.SetIterationTime(1e-3);
  }
  Desktop().Flush();
  auto after = Desktop().store()->latency();
  double n = static_cast<double>(after.committed - before.committed);
  state.counters["commit_mean_us"] = n > 0 ? (after.totalSeconds - before.totalSeconds) / n * 1e6 : 0;
  state.counters["commit_max_us"] = after.maxSeconds * 1e6;
  // The CPU an event costs end to end: the caller's share (measured alone above) plus the writer's.
  state.counters["writer_cpu_us"] = n > 0 ? (after.writerCpuSeconds - before.writerCpuSeconds) / n * 1e6 : 0;
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  fs::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventEndToEndAt1000PerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_InterstitialGate(benchmark::State& state) {
  fs::path dir = FreshServices();
  auto* ads = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
  ads->Run(256);  // the game's mode: videos only
  rt::vendor::ServiceThread::Drain();
  const std::string zones[] = {"ClearPopup", "WorldScene", "PlayReadyPopup", "MainScene"};
  bool isEnter[] = {false, true, true, true};
  long long allocations = 0;
  int i = 0, yes = 0;
  for (auto _ : state) {
    long long a0 = g_allocations.load(std::memory_order_relaxed);
    double t0 = bench::ThreadCpuSeconds();
    yes += ads->IsPossibleToShowInterstitial(zones[i & 3], isEnter[i & 3]) ? 1 : 0;
    double t1 = bench::ThreadCpuSeconds();
    allocations += g_allocations.load(std::memory_order_relaxed) - a0;
    state.SetIterationTime(t1 - t0);
    ++i;
  }
  benchmark::DoNotOptimize(yes);
  state.counters["allocs/question"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  fs::remove_all(dir);
}
BENCHMARK(BM_InterstitialGate)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
