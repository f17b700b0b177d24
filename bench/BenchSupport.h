#pragma once

// What the benchmarks share: the thread's CPU clock, a plain level to lay out, and the timing of a
// synced save beside the disk's own write and sync.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "leveldata/LevelTree.h"

namespace bench {

// The calling thread's CPU time: a frame's own work, whatever else the machine runs meanwhile.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// 81 ordinary cells of normal pieces in five colours, 20 moves, a collect goal of 10 + 10.
inline std::unique_ptr<Data::Level> PlainLevel(std::string key) {
  auto level = std::make_unique<Data::Level>();
  level->key = std::move(key);
  for (auto* cells : {&level->panels, &level->pieces, &level->colors, &level->pieceStrengths, &level->fallBackTime})
    cells->assign(81, 0);
  level->strengths.assign(81, 1);
  for (auto* cells : {&level->shaded, &level->blockerH, &level->blockerV}) cells->assign(81, -1);
  level->panelInfos.assign(81, "");
  level->isMaxMovesGame = true;
  level->allowedMoves = 20;
  level->scoreToReach = {1000, 2000, 3000};
  level->isGetTypesGame = true;
  level->numToGet = {10, 10, 0, 0, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  return level;
}

// A synced save's goal is on its p99 wall time, and the disk's own sync is its floor: each save is
// timed, and right after it a write of the same size and an fdatasync of a file in the same folder.
// Report gives "p50 ms" and "p99 ms" of the saves and "disk p50 ms" and "disk p99 ms" beside them.
class SyncedSaveTimes {
 public:
  explicit SyncedSaveTimes(const std::string& folder)
      : fd_(::open((folder + "/raw-sync").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
  ~SyncedSaveTimes() {
    if (fd_ >= 0) ::close(fd_);
  }
  SyncedSaveTimes(const SyncedSaveTimes&) = delete;
  SyncedSaveTimes& operator=(const SyncedSaveTimes&) = delete;
  bool ok() const { return fd_ >= 0 && !failed_; }

  // Times `save`, then the same-size write and sync; returns the save's seconds.
  template <class F>
  double Time(size_t bytes, F&& save) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    save();
    const auto t1 = Clock::now();
    buffer_.assign(bytes, 'x');
    failed_ = failed_ || ::pwrite(fd_, buffer_.data(), bytes, 0) != static_cast<ssize_t>(bytes) || ::fdatasync(fd_) != 0;
    const auto t2 = Clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    saves_.push_back(seconds * 1e3);
    disk_.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    return seconds;
  }

  void Report(benchmark::State& state) const {
    if (!ok()) state.SkipWithError("the raw write or its sync failed");
    state.counters["p50 ms"] = Percentile(saves_, 0.50);
    state.counters["p99 ms"] = Percentile(saves_, 0.99);
    state.counters["disk p50 ms"] = Percentile(disk_, 0.50);
    state.counters["disk p99 ms"] = Percentile(disk_, 0.99);
  }

 private:
  static double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
  }
  int fd_;
  bool failed_ = false;
  std::string buffer_;
  std::vector<double> saves_, disk_;
};

}  // namespace bench
