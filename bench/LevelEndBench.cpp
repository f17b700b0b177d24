// The end of a level under load: the hint search over a full board, the frame in which a shuffle tries
// every colouring and finds none (the worst case: all its tries in that one frame), and the headless play
// of every level of the first theme by the greedy level player, CPU time per level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <time.h>
#include <fstream>
#include <iterator>
#include <memory>

#include "../tests/engine/LevelPlayer.h"
#include "BenchSupport.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelTree.h"
#include "leveldata/MemoryFileSystem.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/NormalPiece.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Board81 {
  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level = std::make_unique<Data::Level>();

  Board81() {
    rt::Log::SetStderr(false);
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    level->key = "bench";
    level->allowedMoves = 20;
    level->scoreToReach = {1000, 2000, 3000};
    level->isGetTypesGame = true;
    level->numToGet = {10, 0, 0, 0, 0, 0};
    level->normalProbability = {100, 100, 100, 100, 100, 0};
    gm->SetCurrentLevel(level.get());
    for (Board* b : gm->Boards()) b->ResetPanel(gm->GetPanelType<BasicPanel>(), -1, {});
  }
  ~Board81() { rt::ResetAll(); }
};

// The search over a board of 81 normal pieces: of five colours at random (chains of every length), the
// same with a stick on the top edge of every third cell (each step is then checked against the sticks),
// or in the pattern that has no chain at all (every cell starts a walk that stops at once).
void BM_HintSearchFullBoard(benchmark::State& state) {
  Board81 board;
  QVCommon::QVTool::SetSeed(5);
  for (Board* b : board.gm->Boards()) {
    const int color = state.range(0) != 2 ? QVCommon::QVTool::Rand(0, 5) : b->X() % 2 + 2 * (b->Y() % 2);
    b->ResetPiece(board.gm->GetPieceType<NormalPiece>(), color, -1);
    if (state.range(0) == 1 && (b->X() + b->Y()) % 3 == 0) b->ResetStickBlocker(0, -1);
  }
  HintHandler* hints = board.gm->Hints();
  for (auto _ : state) {
    hints->StopHint();
    hints->GetHintPieces();
    benchmark::DoNotOptimize(hints->Candidates().data());
  }
  state.counters["candidates"] = static_cast<double>(hints->Candidates().size());
  static const char* kLabels[] = {"random colours", "random colours, sticks", "no chain"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_HintSearchFullBoard)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A shuffle that can never succeed: plain pieces in pairs walled off by doughnuts, so no colouring links
// three. The frame that runs the tries is timed (the longest frame of the shuffle); the level ends with
// NO_MORE_TO_MATCH after every try was made. The frame is timed on the thread's CPU clock; the wall time of
// the longest frame stands beside it.
void BM_ShuffleWorstCase(benchmark::State& state) {
  Board81 board;
  GameManager* gm = board.gm;
  PieceDefinition* wall = gm->PieceTypeAt(static_cast<int>(Data::PieceCode::MagicBubblePiece));
  int plain = 0;
  double longest = 0, longestWall = 0;
  for (auto _ : state) {
    gm->Reset(board.level.get(), false);
    plain = 0;
    for (Board* b : gm->Boards()) {
      const bool pair = b->Y() % 2 == 0 && b->X() % 3 != 2;
      if (pair) ++plain;
      b->ResetPiece(pair ? static_cast<PieceDefinition*>(gm->GetPieceType<NormalPiece>()) : wall, b->X() % 4, -1);
    }
    gm->StartGame();
    gm->Hints()->StopHint();
    gm->Shuffle();
    double worst = 0, worstWall = 0;
    for (int frame = 0; frame < 200 && gm->State() != QKV_GAMESTATE::OVER; ++frame) {
      const double c0 = bench::ThreadCpuSeconds();
      const auto t0 = std::chrono::steady_clock::now();
      rt::Application::Step(kFrame);
      worstWall = std::max(worstWall, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      worst = std::max(worst, bench::ThreadCpuSeconds() - c0);
    }
    if (gm->State() != QKV_GAMESTATE::OVER || gm->GameoverReason != GAMEOVER_REASON::NO_MORE_TO_MATCH) {
      state.SkipWithError("the shuffle did not give the level up");
      break;
    }
    longest = std::max(longest, worst);
    longestWall = std::max(longestWall, worstWall);
    state.SetIterationTime(worst);
  }
  state.counters["plain cells"] = plain;
  state.counters["tries"] = gm->shuffleTries + 1;
  state.counters["longest ms"] = longest * 1e3;
  state.counters["longest wall ms"] = longestWall * 1e3;
}
BENCHMARK(BM_ShuffleWorstCase)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Every level of the first theme of the master set, played by the greedy player from set-up to its end;
// the thread's CPU time of the whole theme, per level, at 60 frames a second.
void BM_PlayFirstTheme(benchmark::State& state) {
  Board81 board;
  std::ifstream in(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(DataSetLoader::MASTER_NAME), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = Data::DataBuilder::DeserializeRoot(bytes);
  if (!decoded || (*decoded)->themes.empty()) {
    state.SkipWithError("the master set did not load");
    return;
  }
  std::unique_ptr<Data::Root> root = std::move(decoded).value();
  root->Initialize();
  const auto& levels = root->themes[0]->levels;
  puzzletest::LevelPlayer player(board.gm, 1.0 / 60.0);
  int won = 0, frames = 0;
  for (auto _ : state) {
    won = frames = 0;
    const double c0 = bench::ThreadCpuSeconds();
    for (const auto& level : levels) {
      const auto r = player.Play(level.get(), 1);
      won += r.won ? 1 : 0;
      frames += r.frames;
    }
    const double cpu = bench::ThreadCpuSeconds() - c0;
    state.SetIterationTime(cpu / static_cast<double>(levels.size()));
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["won"] = won;
  state.counters["frames/level"] = static_cast<double>(frames) / static_cast<double>(levels.size());
}
BENCHMARK(BM_PlayFirstTheme)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
