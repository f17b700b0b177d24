// The game's start and its world map.
//
// Cold start: the program itself, headless on the fixed step (every frame one sixtieth of a second of
// game time, back to back), from a fresh data folder that holds only the consent agreement, run until
// the first frame of the title screen; wall time of the whole process and its peak resident memory.
// The baseline is the same program stopped before its first frame (the empty first scene).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/root/EngineScenes.h"
#include "editor/Registration.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "framework/platform/Platform.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/net/Reachability.h"
#include "screens/scene/Scene.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "tutorial/Registration.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = (fs::path(NIB_RESOURCE_DIR).parent_path() / "nibbleton").string();

// The game in this process as the program starts it, every layer registered, no network.
void StartWorld() {
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::Audio::SetHeadless(true);
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
  Pallomir::Diagnostics::VendorCrashReporter::Install();
  Pallomir::Module::RegisterTemplate();
  RegisterServicesLayer();
  RegisterAppLayer();
  RegisterPopupsLayer();
  RegisterTutorialLayer();
  RegisterTestServerLayer();
  RegisterEditorLayer();
}

// Frames from the first scene to the first frame of the title screen, on the fixed step.
int FramesToTitle() {
  static const int frames = [] {
    rt::LogCapture quiet;
    StartWorld();
    rt::Prefs::SetString("TOS_Agreed", "yes");
    rt::SceneManager::LoadScene(EngineScenes::kStart);
    int n = 0;
    while (n < 1000) {
      rt::GameObject* s = Scene::CurrentScene();
      if (s && s->name() == "MainScene" && s->activeInHierarchy()) break;
      rt::Application::Step(1.0 / 60.0);
      ++n;
    }
    rt::ResetAll();
    return n + 1;  // and the frame that draws it
  }();
  return frames;
}

struct ChildRun {
  double seconds = 0.0;
  long maxRssKb = 0;
  int exitCode = -1;
};

// One run of the program in a data folder of its own that holds only the consent agreement.
ChildRun RunProgram(int frames, const fs::path& folder) {
  fs::remove_all(folder);
  {
    rt::LogCapture quiet;
    rt::Prefs::Open(folder.string());
    rt::Prefs::SetString("TOS_Agreed", "yes");
    rt::Prefs::Close();
  }
  const std::string framesText = std::to_string(frames);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("NIB_FIXED_STEP", "1", 1);
    ::setenv("NIB_REACHABILITY", "none", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    null = std::freopen("/dev/null", "w", stderr);
    (void)null;
    ::execl(kProgram.c_str(), kProgram.c_str(), "--headless", "--data-dir", folder.c_str(), "--frames", framesText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.maxRssKb = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void ReportRuns(benchmark::State& state, std::vector<ChildRun>& runs) {
  std::vector<double> times;
  long rss = 0;
  for (const ChildRun& r : runs) {
    times.push_back(r.seconds);
    rss = std::max(rss, r.maxRssKb);
    if (r.exitCode != 0) state.SkipWithError("the program did not exit cleanly");
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1000.0;
  state.counters["max_rss_MB"] = static_cast<double>(rss) / 1024.0;
}

// Twenty runs to the title screen; the median is the figure (goal: under 300 ms; memory under 80 MB).
void BM_ColdStartToTitle(benchmark::State& state) {
  const int frames = FramesToTitle();
  const fs::path folder = fs::temp_directory_path() / ("nib-bench-start-" + std::to_string(::getpid()));
  std::vector<ChildRun> runs;
  for (auto _ : state) {
    runs.push_back(RunProgram(frames, folder));
    state.SetIterationTime(runs.back().seconds);
  }
  state.counters["frames"] = frames;
  ReportRuns(state, runs);
  fs::remove_all(folder);
}
BENCHMARK(BM_ColdStartToTitle)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The baseline: the program started and stopped before its first frame (the empty first scene).
void BM_ColdStartEmptyScene(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("nib-bench-empty-" + std::to_string(::getpid()));
  std::vector<ChildRun> runs;
  for (auto _ : state) {
    runs.push_back(RunProgram(0, folder));
    state.SetIterationTime(runs.back().seconds);
  }
  ReportRuns(state, runs);
  fs::remove_all(folder);
}
BENCHMARK(BM_ColdStartEmptyScene)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
