/*
 * Turns a recipe into a theme of playable levels, or gives an existing theme new move budgets.
 * MakeTheme reads or lays a level for each position, has the Measurer check and tune it, and
 * writes the levels text once all have passed. RetuneTheme measures the levels it reads and edits
 * their budgets inside the original text. Both fill the same reports, which ReportLine and
 * ReportSummary turn into text.
 */
#include "Generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "LevelText.h"

namespace levelgen {
namespace {

// An unreadable file is blamed on the recipe's line that names it, a wrong level count on the
// lesson file itself. The level is handed to out only on success.
bool ReadLesson(const Lesson& lesson, const Recipe& recipe, std::unique_ptr<Data::Level>& out, SourceError& error) {
  std::string text;
  if (!ReadFile(lesson.file, text)) {
    error = SourceError{recipe.file, lesson.line, 1, "the lesson level " + lesson.file + " cannot be read"};
    return false;
  }
  std::vector<std::unique_ptr<Data::Level>> levels;
  if (!ReadLevels(text, lesson.file, levels, error)) return false;
  if (levels.size() != 1) {
    error = SourceError{lesson.file, 1, 1, "a lesson file holds a list of exactly one level"};
    return false;
  }
  out = std::move(levels[0]);
  return true;
}

}  // namespace

// On failure out still holds the positions finished so far but no text, so the return value must
// be tested before out is used.
bool MakeTheme(const Recipe& recipe, Measurer& measurer, ThemeResult& out, SourceError& error,
               const std::function<void(const LevelReport&)>& progress) {
  out = ThemeResult{};
  for (int p = 1; p <= recipe.levels; ++p) {
    LevelReport rep;
    rep.position = p;
    rep.stage = StageOf(recipe, p);
    rep.band = recipe.curve[static_cast<size_t>(p - 1)];
    const Band& band = recipe.BandAt(p);
    std::unique_ptr<Data::Level> made;
    if (const Lesson* lesson = recipe.LessonAt(p)) {
      if (!ReadLesson(*lesson, recipe, made, error)) return false;
      std::string why = measurer.Check(*made);
      // The body is empty because the next test judges check and tuning together by whether why
      // holds a reason.
      if (why.empty() && !measurer.Tune(*made, band, false, rep.m, why)) {}
      if (!why.empty()) {
        error = SourceError{recipe.file, lesson->line, 1, "the lesson level of stage " + std::to_string(rep.stage) + ": " + why};
        return false;
      }
      rep.made = "lesson " + std::filesystem::path(lesson->file).filename().string();
      rep.attempts = 1;
    } else {
      std::string why;
      for (int attempt = 0; attempt < kAttempts && !made; ++attempt) {
        rep.attempts = attempt + 1;
        // A layout cleared in too few moves is laid again with goals that ask more.
        double scale = 1.0;
        // The scale runs 1, 1.5, 2.25, 3.375. The attempt number stays the same and seeds the same
        // random numbers, so the goals and the shape stay while the amounts grow.
        for (int grow = 0; grow < kGrowths && !made; ++grow, scale *= 1.5) {
          LevelPlan plan;
          auto level = LayLevel(recipe, p, attempt, plan, why, scale);
          // A layout that does not fit ends the growing, since larger goals would need no less
          // room; the next attempt draws a new one.
          if (!level) break;
          why = measurer.Check(*level);
          if (!why.empty()) break;
          bool tooShort = false;
          if (!measurer.Tune(*level, band, false, rep.m, why, &tooShort)) {
            // Continue runs the loop's step, which raises the scale. After the last growth the
            // next attempt starts again at 1.
            if (tooShort) continue;
            break;
          }
          rep.made = plan.Text();
          made = std::move(level);
        }
      }
      if (!made) {
        error = recipe.ErrorAtLevel(p, "level " + std::to_string(rep.stage) + " (position " + std::to_string(p) + ", band " +
                                           std::string(1, rep.band) + "): none of " + std::to_string(kAttempts) +
                                           " layouts passed; the last: " + why);
        return false;
      }
    }
    if (progress) progress(rep);
    out.report.push_back(rep);
    out.levels.push_back(std::move(made));
  }
  // Plain pointers for the writer; out.levels keeps the ownership.
  std::vector<const Data::Level*> levels;
  for (const auto& l : out.levels) levels.push_back(l.get());
  out.text = LevelsText(levels);
  return true;
}

bool RetuneTheme(const Recipe& recipe, const std::string& levelsFolder, Measurer& measurer, ThemeResult& out,
                 SourceError& error, const std::function<void(const LevelReport&)>& progress) {
  out = ThemeResult{};
  const std::string path = (std::filesystem::path(levelsFolder) / recipe.source).string();
  if (!ReadFile(path, out.text)) {
    error = recipe.ErrorAt("source", "the levels " + path + " cannot be read");
    return false;
  }
  if (!ReadLevels(out.text, path, out.levels, error)) return false;
  // The position indexes both the levels and the curve below, so the counts must agree before the
  // loop.
  if (static_cast<int>(out.levels.size()) != recipe.levels) {
    error = recipe.ErrorAt("source", path + " holds " + std::to_string(out.levels.size()) + " levels; the recipe has " +
                                         std::to_string(recipe.levels));
    return false;
  }
  for (int p = 1; p <= recipe.levels; ++p) {
    Data::Level& level = *out.levels[static_cast<size_t>(p - 1)];
    LevelReport rep;
    rep.position = p;
    rep.stage = StageOf(recipe, p);
    rep.band = recipe.curve[static_cast<size_t>(p - 1)];
    rep.before = level.allowedMoves;
    rep.attempts = 1;
    if (recipe.Kept(p)) {
      rep.made = "kept";
      // A kept level is not measured; its present budget is copied so that the report line can
      // show it.
      rep.m.budget = level.allowedMoves;
    } else {
      std::string why = measurer.Check(level);
      if (why.empty() && !measurer.Tune(level, recipe.BandAt(p), true, rep.m, why)) {}
      if (!why.empty()) {
        error = recipe.ErrorAtLevel(p, "level " + std::to_string(rep.stage) + ": " + why);
        return false;
      }
      // The new budget and stars go into the text at the level's 0-based index, and the text is
      // what the caller gets to store.
      if (!SetBudget(out.text, static_cast<size_t>(p - 1), rep.m.budget, rep.m.stars, why)) {
        error = SourceError{path, 1, 1, why};
        return false;
      }
      rep.made = "retuned";
    }
    if (progress) progress(rep);
    out.report.push_back(rep);
  }
  return true;
}

std::string ReportLine(const LevelReport& r) {
  char head[160];
  std::snprintf(head, sizeof head, "%4d  pos %2d  band %c  moves %2d", r.stage, r.position, r.band, r.m.budget);
  std::string s = head;
  if (r.before) s += " (was " + std::to_string(r.before) + ")";
  if (r.made != "kept") {
    char tail[120];
    // Moves used are summed over the won plays, so 60 moves in 4 wins with a budget of 20 give
    // 6000 / 80 = 75 %. No win gives 0 and avoids dividing by zero.
    const int used = r.m.wins > 0 ? r.m.movesUsed * 100 / (r.m.wins * std::max(1, r.m.budget)) : 0;
    std::snprintf(tail, sizeof tail, "  won %d/5  moves used %3d %%  stars %d/%d/%d  tries %d  ", r.m.wins, used, r.m.stars[0],
                  r.m.stars[1], r.m.stars[2], r.attempts);
    s += tail;
  } else {
    s += "  ";
  }
  return s + r.made;
}

std::string ReportSummary(const Recipe& recipe, const std::vector<LevelReport>& report) {
  struct Sum {
    int levels = 0, wins = 0, moves = 0;
  };
  std::map<char, Sum> sums;
  for (const auto& r : report) {
    // Kept levels carry no measured wins and would pull the win rate down.
    if (r.made == "kept") continue;
    Sum& s = sums[r.band];
    ++s.levels;
    s.wins += r.m.wins;
    s.moves += r.m.budget;
  }
  std::string s = recipe.themeId + " (" + recipe.title + "):";
  std::vector<const Band*> order;  // easiest first
  for (const auto& [letter, band] : recipe.bands)
    if (sums.count(letter)) order.push_back(&band);
  std::sort(order.begin(), order.end(), [](const Band* a, const Band* b) { return a->rank < b->rank; });
  for (const Band* band : order) {
    const Band& b = *band;
    const char letter = b.letter;
    const Sum& sum = sums[letter];
    char part[120];
    // Five plays per level: 12 wins over 3 levels are 1200 / 15 = 80 %.
    std::snprintf(part, sizeof part, "  %c %d–%d %%: %d levels, won %d %%, %.1f moves", letter, b.lo, b.hi, sum.levels,
                  sum.levels ? sum.wins * 100 / (5 * sum.levels) : 0, sum.levels ? static_cast<double>(sum.moves) / sum.levels : 0.0);
    s += part;
  }
  return s;
}

}  // namespace levelgen
