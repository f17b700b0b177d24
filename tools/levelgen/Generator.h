#pragma once
// One theme made from its recipe: each position laid (or its hand-laid lesson level read), checked, measured
// and given its budget, drawn again with the next attempt while the checker or the level player refuses it;
// or, for a theme whose levels exist, their budgets measured anew. Nothing is written unless every level
// passes, and the first level that cannot be made stops the run with the recipe's file and line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Layout.h"
#include "Measure.h"
#include "Recipe.h"

namespace levelgen {

// Attempts per position before the generator gives up on it, and how often an attempt's goals may grow
// (by half each time) while the level player clears it too fast.
inline constexpr int kAttempts = 16;
inline constexpr int kGrowths = 4;

struct LevelReport {
  int position = 0, stage = 0;
  char band = 0;
  std::string made;  // what the level is: the plan, "lesson <file>", "kept" or "retuned"
  int attempts = 0;
  int before = 0;  // the budget before a retune
  Measurement m;
};

struct ThemeResult {
  std::vector<std::unique_ptr<Data::Level>> levels;
  std::vector<LevelReport> report;
  std::string text;  // the theme's levels text (generated), or the retuned text
};

// progress (when given) hears one line per finished level.
bool MakeTheme(const Recipe& recipe, Measurer& measurer, ThemeResult& out, SourceError& error,
               const std::function<void(const LevelReport&)>& progress = {});
// levelsFolder holds the recipe's `source`.
bool RetuneTheme(const Recipe& recipe, const std::string& levelsFolder, Measurer& measurer, ThemeResult& out,
                 SourceError& error, const std::function<void(const LevelReport&)>& progress = {});

// One line of the curve report, and the summary of a theme: levels per band with their mean win rate.
std::string ReportLine(const LevelReport& r);
std::string ReportSummary(const Recipe& recipe, const std::vector<LevelReport>& report);

}  // namespace levelgen
