// A warm played level's frames allocate nothing: every shipped level of the master set is played once
// to warm the pools and the kept lists, then again on the same seed with every heap allocation made
// inside the engine's frames counted (the player's own hint search and input are outside them), and
// the count must be 0. This program's operator new counts while a frame runs. The levels are played
// in the play test's shards, one CTest entry each, so that each stays well inside its time limit on a
// busy machine (all of them in one test took 80 to 120 s). With NIB_TRACE_ALLOCATIONS set, each
// counted allocation writes its call stack to stderr (resolve the offsets with addr2line against this
// program).
//
// Each level is played as a retry, the way the game plays a level for the second time: its record
// already holds an attempt, so the first move's once-a-level analytics event is not sent. The attempt
// is recorded where it cannot change the play (a failure where easy mode does not start from one, a
// clear where the level is no bonus level). A retry starts from the game-over popup, seconds after the
// level ended, so each play waits that long after it: the ended level's last bursts and score numbers
// have gone back to their pools, and both plays start from the same pools.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"
#include "support/CountingNew.h"

namespace {
const bool g_trace = std::getenv("NIB_TRACE_ALLOCATIONS") != nullptr;
std::atomic<bool> g_tracingThisPlay{false};  // the counted play only
thread_local bool t_tracing = false;

// Writes the counted allocation's call stack (backtrace_symbols_fd writes without allocating).
void TraceCounted() {
  if (!g_tracingThisPlay.load(std::memory_order_relaxed) || t_tracing) return;
  t_tracing = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  (void)!write(2, "allocation:\n", 12);
  backtrace_symbols_fd(frames, n, 2);
  t_tracing = false;
}
}  // namespace

namespace puzzletest {
namespace {

class SteadyAllocationTest : public ControllerTest, public ::testing::WithParamInterface<Shard> {};

// Records an earlier attempt of the level; false when every way would change its play.
bool RecordAnAttempt(Data::Level& level) {
  if (!level.enableEasy || level.activateEasy > 1) {
    level.StraightFailCount(1);
    return true;
  }
  if (!level.isBonusGame) {
    level.record().Cleared = true;
    return true;
  }
  return false;
}

// The game-over popup's time before a retry.
void AwaitTheRetry() {
  for (int i = 0; i < 180; ++i) rt::Application::Step(1.0 / 60.0);
}

TEST_P(SteadyAllocationTest, AWarmPlayedLevelAllocatesNothingInItsFrames) {
  const Shard& shard = GetParam();
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm, 1.0 / 60.0);
  countingnew::onCounted = g_trace ? TraceCounted : nullptr;
  player.beforeFrame = [] { countingnew::counting = true; };
  player.afterFrame = [] { countingnew::counting = false; };
  int played = 0;
  long long frames = 0, allocations = 0;
  for (const auto& entry : shipped.All()) {
    if (!shard.Holds(entry) || !RecordAnAttempt(*entry.level)) continue;
    player.Play(entry.level, 1);  // warm
    AwaitTheRetry();
    countingnew::allocations = 0;
    if (g_trace) std::fprintf(stderr, "level: %s\n", entry.Name().c_str());
    g_tracingThisPlay = g_trace;
    const auto r = player.Play(entry.level, 1);
    g_tracingThisPlay = false;
    AwaitTheRetry();
    EXPECT_TRUE(r.ended) << entry.Name();
    frames += r.frames;
    allocations += countingnew::allocations.load();
    ++played;
  }
  EXPECT_GE(played, 100);
  EXPECT_EQ(allocations, 0) << allocations << " allocations in " << frames << " warm frames";
  std::printf("[ warm     ] %s: %d levels, %lld allocations in %lld warm frames\n", shard.Name().c_str(), played,
              allocations, frames);
}

// The master set's shards of the play test.
std::vector<Shard> MasterShards() {
  std::vector<Shard> out;
  for (const Shard& s : Shards())
    if (std::string(s.set) == DataSetLoader::MASTER_NAME) out.push_back(s);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shards, SteadyAllocationTest, ::testing::ValuesIn(MasterShards()),
                         [](const ::testing::TestParamInfo<Shard>& info) { return info.param.Name(); });

}  // namespace
}  // namespace puzzletest
