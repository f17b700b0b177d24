// levelgen --resources <folder> [--report <file>] theme <recipe> <output folder>
//   Makes the theme of the recipe and writes "<output folder>/lv_<theme id>.txt" when every level passes; the
//   curve (each level's band, budget and measured win rate) is printed, and written to the report file when
//   one is named.
// levelgen --resources <folder> retune <recipe> <levels folder>
//   Measures the budgets of the theme's existing levels (the recipe's `source`) and rewrites their
//   allowedMoves and scoreToReach in place.
// levelgen root <recipe>... <levels folder>
//   Writes the master set's tree file and the episode settings for the themes of the recipes.
// levelgen check <recipe>...
//   Reads the recipes only.
// The first fault stops the run as "<file>:<line>:<column>: error: <text>" with exit code 1.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Generator.h"
#include "LevelText.h"
#include "Recipe.h"

namespace {

using namespace levelgen;

int Fail(const SourceError& e) {
  std::cerr << e.ToString() << "\n";
  return 1;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Written beside and then moved over, so that a stopped run leaves the old text whole.
bool Replace(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  if (!WriteFile(temporary, text)) return false;
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

int Usage() {
  std::cerr << "usage: levelgen --resources <folder> [--report <file>] theme <recipe> <output folder>\n"
               "       levelgen --resources <folder> [--report <file>] retune <recipe> <levels folder>\n"
               "       levelgen root <recipe>... <levels folder>\n"
               "       levelgen check <recipe>...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string resources, reportFile;
  while (args.size() >= 2 && (args[0] == "--resources" || args[0] == "--report")) {
    (args[0] == "--resources" ? resources : reportFile) = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  if (command == "check") {
    if (args.size() < 2) return Usage();
    for (size_t i = 1; i < args.size(); ++i) {
      Recipe r;
      SourceError e;
      if (!LoadRecipe(args[i], r, e)) return Fail(e);
    }
    return 0;
  }
  if (command == "root") {
    if (args.size() < 3) return Usage();
    std::vector<Recipe> recipes(args.size() - 2);
    for (size_t i = 1; i + 1 < args.size(); ++i) {
      SourceError e;
      if (!LoadRecipe(args[i], recipes[i - 1], e)) return Fail(e);
    }
    std::vector<const Recipe*> master;
    for (const auto& r : recipes)
      if (r.set == "MASTER") master.push_back(&r);
    std::sort(master.begin(), master.end(), [](const Recipe* a, const Recipe* b) { return a->themeIndex < b->themeIndex; });
    for (size_t t = 0; t < master.size(); ++t)
      if (master[t]->themeIndex != static_cast<int>(t))
        return Fail(master[t]->ErrorAt("theme", "the master set's themes must run 0, 1, 2 …; theme_" + std::to_string(t) + " is missing"));
    const std::filesystem::path folder = args.back();
    if (!Replace((folder / "MASTER" / "Data.Root.txt").string(), RootText(master)) ||
        !Replace((folder / "episodeSettings.txt").string(), EpisodeSettingsText(master))) {
      std::cerr << "levelgen: cannot write into " << folder << "\n";
      return 1;
    }
    return 0;
  }
  if ((command != "theme" && command != "retune") || args.size() != 3 || resources.empty()) return Usage();
  Recipe recipe;
  SourceError e;
  if (!LoadRecipe(args[1], recipe, e)) return Fail(e);
  if (command == "theme" && recipe.Retune())
    return Fail(recipe.ErrorAt("source", "this recipe retunes existing levels: run levelgen retune"));
  if (command == "retune" && !recipe.Retune())
    return Fail(recipe.ErrorAt("theme", "this recipe makes its levels: run levelgen theme"));
  const double start = CpuSeconds();
  Measurer measurer(resources);
  ThemeResult result;
  auto print = [](const LevelReport& r) { std::cout << ReportLine(r) << "\n" << std::flush; };
  const bool ok = command == "theme" ? MakeTheme(recipe, measurer, result, e, print)
                                     : RetuneTheme(recipe, args[2], measurer, result, e, print);
  if (!ok) return Fail(e);
  const std::string path = command == "theme" ? (std::filesystem::path(args[2]) / ("lv_" + recipe.themeId + ".txt")).string()
                                              : (std::filesystem::path(args[2]) / recipe.source).string();
  if (!Replace(path, result.text)) {
    std::cerr << "levelgen: cannot write " << path << "\n";
    return 1;
  }
  std::cout << ReportSummary(recipe, result.report) << "\n";
  if (!reportFile.empty()) {
    std::string report;
    for (const auto& r : result.report) report += ReportLine(r) + "\n";
    if (!Replace(reportFile, report + ReportSummary(recipe, result.report) + "\n")) {
      std::cerr << "levelgen: cannot write " << reportFile << "\n";
      return 1;
    }
  }
  std::printf("levelgen: %s: %d levels in %.1f s of CPU time\n", path.c_str(), recipe.levels, CpuSeconds() - start);
  return 0;
}
