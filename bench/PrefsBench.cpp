// One typical save: a ~200-byte JSON text written under one key, then Save (one transaction, synced).
// The goal is on the p99 of a save's wall time (the sync waits off the CPU), and the disk's own sync is
// its floor: beside the saves' p50 and p99, the same-size write and fdatasync of a file in the same
// folder, from the same run (BenchSupport.h).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"

namespace {

void BM_PrefsSetAndSaveString(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "nib_prefs_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  if (!rt::Prefs::Open(dir)) {
    state.SkipWithError("store did not open");
    return;
  }
  const std::string base =
      "{\"version\":3,\"coins\":1250,\"lives\":5,\"level\":42,\"stars\":[3,3,2,3,1,0,3,2],"
      "\"boosters\":{\"hammer\":2,\"shuffle\":1,\"bomb\":0},\"sound\":true,\"music\":false,"
      "\"lastPlayed\":\"2026/12/26 00:00:00\",\"seq\":";
  long seq = 0;
  {
    bench::SyncedSaveTimes times(dir);
    for (auto _ : state) {
      const std::string json = base + std::to_string(seq++) + "}";
      state.SetIterationTime(times.Time(json.size(), [&] {
        rt::Prefs::SetString("progress", json);
        rt::Prefs::Save();
      }));
    }
    times.Report(state);
  }
  state.SetLabel(std::to_string(base.size() + 8) + " bytes");
  rt::Prefs::Close();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsSetAndSaveString)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
