// The level generator on one theme (the recipe of theme 3, from the recipes beside the level sources in the
// resource folder): the layouts alone, and the whole theme made as the tool makes it — laid, checked, set up
// and measured by the greedy player on five seeds, its budgets verified by the player's own plays. CPU time
// of the thread; a theme's generation is a build-time task run by hand, so the figure says how long a
// recipe change keeps its author waiting.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "Generator.h"
#include "Layout.h"
#include "Recipe.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace {

const std::string kRecipe = std::string(NIB_RESOURCE_DIR) + "/Data/text/recipes/theme_2.recipe";

void BM_LayOneTheme(benchmark::State& state) {
  levelgen::Recipe recipe;
  levelgen::SourceError error;
  if (!levelgen::LoadRecipe(kRecipe, recipe, error)) {
    state.SkipWithError(error.ToString().c_str());
    return;
  }
  for (auto _ : state) {
    const double start = bench::ThreadCpuSeconds();
    for (int p = 1; p <= recipe.levels; ++p) {
      levelgen::LevelPlan plan;
      std::string why;
      benchmark::DoNotOptimize(levelgen::LayLevel(recipe, p, 0, plan, why));
    }
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
  }
  state.SetLabel("40 layouts, CPU time");
}
BENCHMARK(BM_LayOneTheme)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GenerateAndValidateOneTheme(benchmark::State& state) {
  levelgen::Recipe recipe;
  levelgen::SourceError error;
  if (!levelgen::LoadRecipe(kRecipe, recipe, error)) {
    state.SkipWithError(error.ToString().c_str());
    return;
  }
  int attempts = 0;
  for (auto _ : state) {
    levelgen::Measurer measurer(NIB_RESOURCE_DIR);
    levelgen::ThemeResult result;
    const double start = bench::ThreadCpuSeconds();
    if (!levelgen::MakeTheme(recipe, measurer, result, error)) {
      state.SkipWithError(error.ToString().c_str());
      break;
    }
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
    attempts = 0;
    for (const auto& r : result.report) attempts += r.attempts;
  }
  state.counters["levels"] = recipe.levels;
  state.counters["layouts tried"] = attempts;
  state.SetLabel("theme_2: 40 levels made, checked and measured, CPU time");
  rt::ResetAll();
}
BENCHMARK(BM_GenerateAndValidateOneTheme)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
