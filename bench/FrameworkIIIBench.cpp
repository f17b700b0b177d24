#include <benchmark/benchmark.h>

#include <vector>

#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Mesh.h"
#include "runtime/Reset.h"

namespace {

using QVCommon::LineOffset;
using QVCommon::QVTool;

void FreshPool() {
  rt::ResetAll();
  rt::Prefabs::Register("benchpiece", [](rt::GameObject& root) { root.AddComponent<QVRecycler>(); });
}

// One frame of pooled views: N objects handed out and given back, then the frame step that frees them
// (N = 81, a board's worth, and 10,000). The pool is warm (every object exists), as in play.
void BM_PoolGetAndAbandon(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FreshPool();
  QVPool::WarmUpItem("BenchPiece", count);
  std::vector<rt::GameObject*> taken(count);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) taken[i] = QVPool::GetItem("BenchPiece");
    for (int i = 0; i < count; ++i) QVPool::Abandon(taken[i]);
    rt::Application::Step(1.0 / 60.0);
  }
  state.SetItemsProcessed(state.iterations() * count);
  rt::ResetAll();
}
BENCHMARK(BM_PoolGetAndAbandon)->ArgName("objects")->Arg(81)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OutlineMeshFullBoard(benchmark::State& state) {
  std::vector<Point> board;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) board.push_back({x, y});
  for (auto _ : state) {
    auto mesh = QVTool::CreateBoundMeshFromBlocks(board, 1.27f, 0.f, 0.07f, 0.15f, 3.f, LineOffset::Centered,
                                                  LineOffset::Centered);
    benchmark::DoNotOptimize(mesh->vertexCount());
  }
}
BENCHMARK(BM_OutlineMeshFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
