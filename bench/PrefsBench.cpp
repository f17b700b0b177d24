// One typical save: a ~200-byte JSON text written under one key, then Save (one transaction, synced).
// The goal is on the p99 of a save's wall time (the sync waits off the CPU), and the disk's own sync is
// its floor, so every iteration also times, in the same folder, a write of the same size and an
// fdatasync of that file: "p99 ms" and "p50 ms" are the saves', "disk p99 ms" and "disk p50 ms" the
// plain write and sync's, from the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Prefs.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[k];
}

void BM_PrefsSetAndSaveString(benchmark::State& state) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  std::string dir = (fs::temp_directory_path() / "nib_prefs_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  if (!rt::Prefs::Open(dir)) {
    state.SkipWithError("store did not open");
    return;
  }
  const int raw = ::open((dir + "/raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (raw < 0) {
    state.SkipWithError("no raw file");
    return;
  }
  const std::string base =
      "{\"version\":3,\"coins\":1250,\"lives\":5,\"level\":42,\"stars\":[3,3,2,3,1,0,3,2],"
      "\"boosters\":{\"hammer\":2,\"shuffle\":1,\"bomb\":0},\"sound\":true,\"music\":false,"
      "\"lastPlayed\":\"2026/12/26 00:00:00\",\"seq\":";
  long seq = 0;
  std::vector<double> saves, disk;
  bool failed = false;
  for (auto _ : state) {
    std::string json = base + std::to_string(seq++) + "}";
    const auto t0 = Clock::now();
    rt::Prefs::SetString("progress", json);
    rt::Prefs::Save();
    const auto t1 = Clock::now();
    failed = failed || ::pwrite(raw, json.data(), json.size(), 0) != static_cast<ssize_t>(json.size()) ||
             ::fdatasync(raw) != 0;
    const auto t2 = Clock::now();
    const double save = std::chrono::duration<double>(t1 - t0).count();
    saves.push_back(save * 1e3);
    disk.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(save);
  }
  if (failed) state.SkipWithError("the raw write or its sync failed");
  state.counters["p50 ms"] = Percentile(saves, 0.50);
  state.counters["p99 ms"] = Percentile(saves, 0.99);
  state.counters["disk p50 ms"] = Percentile(disk, 0.50);
  state.counters["disk p99 ms"] = Percentile(disk, 0.99);
  state.SetLabel(std::to_string(base.size() + 8) + " bytes");
  ::close(raw);
  rt::Prefs::Close();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsSetAndSaveString)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
