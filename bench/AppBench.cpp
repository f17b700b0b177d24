// The game's start and its world map.
//
// Cold start: the program itself, headless on the fixed step (every frame one sixtieth of a second of
// game time, back to back), from a fresh data folder that holds only the consent agreement, run until
// the first frame of the title screen; wall time of the whole process (its closing included), and until
// the title screen opened (its log line), and its peak resident memory.
// The baseline is the same program stopped before its first frame (the empty first scene).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/app/world/MapData.h"
#include "BenchSupport.h"
#include "app/Registration.h"
#include "app/world/WorldSceneHandler.h"
#include "app/root/EngineScenes.h"
#include "editor/Registration.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "framework/platform/Module.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TimerManager.h"
#include "popups/Registration.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/input/Input.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/net/Reachability.h"
#include "screens/scene/Scene.h"
#include "services/Registration.h"
#include "testserver/Registration.h"
#include "tutorial/Registration.h"

extern std::atomic<long long> g_allocations;
extern std::atomic<long long> g_mainThreadAllocations;

extern char** environ;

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
  double seconds = 0.0;  // the whole process, its closing included
  double toTitleSeconds = 0.0;  // until the title screen opened (0: it never did)
  double cpuSeconds = 0.0;  // the child's user and system time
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
  // Through /usr/bin/time, which reports the program's own peak memory and CPU time: a process spawned
  // from this one (which holds a game of its own) would count this process's pages as its own.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("NIB_FIXED_STEP=") &&
        !v.starts_with("NIB_REACHABILITY="))
      env.emplace_back(v);
  }
  env.emplace_back("NIB_FIXED_STEP=1");
  env.emplace_back("NIB_REACHABILITY=none");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string folderText = folder.string();
  const std::string report = (folder.parent_path() / (folder.filename().string() + ".time")).string();
  std::vector<std::string> args = {"/usr/bin/time", "-f", "%M %U %S", "-o", report, kProgram, "--headless", "--data-dir",
                                   folderText, "--frames", framesText};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program's log comes through a pipe, read as it is written: the title screen's opening line
  // marks the start's end (what follows is the last frames and the program's closing).
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/usr/bin/time", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return {};
  }
  ChildRun run;
  static const std::string kTitleOpened = "=============== [ MainScene ] ===============";
  std::string tail;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (run.toTitleSeconds > 0.0) continue;
    tail.append(chunk, static_cast<size_t>(n));
    if (tail.find(kTitleOpened) != std::string::npos)
      run.toTitleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    else if (tail.size() > kTitleOpened.size())
      tail.erase(0, tail.size() - kTitleOpened.size());
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double user = 0.0, system = 0.0;
  if (std::FILE* f = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(f, "%ld %lf %lf", &run.maxRssKb, &user, &system) != 3) run.maxRssKb = 0;
    std::fclose(f);
  }
  std::remove(report.c_str());
  run.cpuSeconds = user + system;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void ReportRuns(benchmark::State& state, std::vector<ChildRun>& runs) {
  std::vector<double> times, cpu, toTitle;
  long rss = 0;
  for (const ChildRun& r : runs) {
    times.push_back(r.seconds);
    toTitle.push_back(r.toTitleSeconds);
    cpu.push_back(r.cpuSeconds);
    rss = std::max(rss, r.maxRssKb);
    if (r.exitCode != 0) state.SkipWithError("the program did not exit cleanly");
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1000.0;
  std::sort(toTitle.begin(), toTitle.end());
  if (!toTitle.empty() && toTitle.back() > 0.0) state.counters["median_to_title_ms"] = toTitle[toTitle.size() / 2] * 1000.0;
  std::sort(cpu.begin(), cpu.end());
  state.counters["median_cpu_ms"] = cpu.empty() ? 0.0 : cpu[cpu.size() / 2] * 1000.0;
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

// ---- The world map with 1,120 levels (28 themes of 40) --------------------------------------------------
//
// The game started in this process on the title screen, the map's data replaced by 28 themes, and every
// frame's CPU time measured on the thread's clock. Entering is the frame in which the map builds its
// themes and lays out the first; the drag is the player's finger moving up the screen stroke after
// stroke, 40 pixels a frame. A frame in which the loaded themes change is one that crosses a boundary
// (it gives back and lays out again every loaded theme's buttons); every other drag frame is ordinary.

struct MapRun {
  double enterCpu = 0.0;
  std::vector<double> boundaryCold, boundaryWarm, ordinary;
  long long ordinaryAllocations = 0;
};

double StepCpu() {
  const double t0 = bench::ThreadCpuSeconds();
  rt::Application::Step(1.0 / 60.0);
  return bench::ThreadCpuSeconds() - t0;
}

MapRun RunMap() {
  MapRun run;
  rt::LogCapture quiet;
  StartWorld();
  rt::Prefs::SetString("TOS_Agreed", "yes");
  rt::Prefs::SetString("lastPlayed", "2024-01-01 00:00:00");
  Pallomir::TimerManager::SetTimer("dailyRewardDate", rt::data::DateTime::Now().AddDays(1));
  rt::SceneManager::LoadScene(EngineScenes::kPlay);
  for (int i = 0; i < 300 && !(Scene::CurrentScene() && !Scene::IsChangingScene()); ++i) rt::Application::Step(1.0 / 60.0);
  maptest::InstallTree(28, 1120);
  Data::Root* root = ::Root::Data();
  root->currentTheme = root->ThemeAt(0);
  root->currentLevel = root->ThemeAt(0)->LevelAt(0);
  Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  auto* map = [] {
    rt::GameObject* m = Scene::FindRegisteredScene("WorldScene");
    return m ? m->GetComponent<WorldSceneHandler>() : nullptr;
  }();
  for (int i = 0; i < 200 && (Scene::IsChangingScene() || (Scene::CurrentScene() && Scene::CurrentScene()->name() != "WorldScene")); ++i)
    run.enterCpu = std::max(run.enterCpu, StepCpu());
  for (int i = 0; i < 10; ++i) rt::Application::Step(1.0 / 60.0);
  if (!map) return run;

  // Strokes up the screen until the finger has carried the map to its end.
  std::vector<int> loaded = map->LoadedThemeIndices();
  std::vector<int> seen(28, 0);
  for (int stroke = 0; stroke < 400 && map->scroll->Value() < 0.999f; ++stroke) {
    rt::Vector2 p{320.f, 100.f};
    rt::Input::InjectMouseMove(p);
    rt::Input::InjectMouseButton(0, true, p);
    rt::Application::Step(1.0 / 60.0);
    for (int i = 0; i < 19; ++i) {
      p.y += 40.f;
      rt::Input::InjectMouseMove(p);
      const long long a0 = g_mainThreadAllocations.load();
      const double cpu = StepCpu();
      const long long allocations = g_mainThreadAllocations.load() - a0;
      std::vector<int> now = map->LoadedThemeIndices();
      if (now != loaded) {
        const int entering = now.back() > loaded.back() ? now.back() : now.front();
        (seen[static_cast<size_t>(entering)]++ == 0 && entering < 3 ? run.boundaryCold : run.boundaryWarm).push_back(cpu);
        loaded = now;
      } else if (i > 2) {  // past the stroke's first frames, when the swipe has begun
        run.ordinary.push_back(cpu);
        run.ordinaryAllocations += allocations;
      }
    }
    rt::Input::InjectMouseButton(0, false, p);
    rt::Application::Step(1.0 / 60.0);
  }
  rt::ResetAll();
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }
double P99(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void BM_WorldMapDrag(benchmark::State& state) {
  MapRun all;
  for (auto _ : state) {
    MapRun r = RunMap();
    all.enterCpu = std::max(all.enterCpu, r.enterCpu);
    all.boundaryCold.insert(all.boundaryCold.end(), r.boundaryCold.begin(), r.boundaryCold.end());
    all.boundaryWarm.insert(all.boundaryWarm.end(), r.boundaryWarm.begin(), r.boundaryWarm.end());
    all.ordinary.insert(all.ordinary.end(), r.ordinary.begin(), r.ordinary.end());
    all.ordinaryAllocations += r.ordinaryAllocations;
    state.SetIterationTime(r.enterCpu);
  }
  state.counters["enter_ms"] = all.enterCpu * 1000.0;
  state.counters["boundary_first_max_ms"] = Max(all.boundaryCold) * 1000.0;
  state.counters["boundary_median_ms"] = Median(all.boundaryWarm) * 1000.0;
  state.counters["boundary_max_ms"] = Max(all.boundaryWarm) * 1000.0;
  state.counters["boundaries"] = static_cast<double>(all.boundaryWarm.size());
  state.counters["drag_median_ms"] = Median(all.ordinary) * 1000.0;
  state.counters["drag_p99_ms"] = P99(all.ordinary) * 1000.0;
  state.counters["drag_max_ms"] = Max(all.ordinary) * 1000.0;
  state.counters["drag_frames"] = static_cast<double>(all.ordinary.size());
  state.counters["allocs/drag_frame"] = all.ordinary.empty() ? 0.0 : static_cast<double>(all.ordinaryAllocations) / all.ordinary.size();
}
BENCHMARK(BM_WorldMapDrag)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
