#pragma once
// A theme's recipe: the text under assets/levels/recipes/ from which the generator makes (or retunes) the
// levels of one theme. One statement a line, words separated by blanks, '#' starts a comment:
//
//   theme    theme_5                         the theme's id (theme_<index>)
//   title    Licorice Lagoon                 the theme's title (the string table holds its translations)
//   episodes Aniseed Alley | Gumdrop Gap     the two episode titles, split by '|'
//   set      MASTER                          the data set the levels belong to (default MASTER)
//   seed     5005                            the seed of every random choice
//   levels   40                              levels of the theme (two episodes of half each; default 40)
//   colours  4                               colours in play, 3 to 5 (a candy-jar level always has 5)
//   goals    collect snow package ...        the goals a level may have (see kGoalNames)
//   kinds    FrostPanel RocketBombPiece ...  further kinds a level may lay (class names of Kinds.h)
//   shapes   full corners diamond ...        the board shapes (built-in names or `shape` blocks)
//   shape    name                            a shape of its own: the next nine lines are its rows, top row
//                                            first: '.' a cell, '#' a hole, 'x' a hole without frame
//   band     E 80 100                        a difficulty: the win rate (%) its levels must reach on the
//                                            measured seeds; a band asking a lower rate is a harder one
//   density  E 4 10                          cells (%) the band's obstacles cover
//   curve    EEMEM... EEMHM...               one band letter per level, in play order (blanks ignored)
//   lesson   11 lessons/stage_131.txt        a hand-laid level at that position (a path beside the recipe)
//   source   MASTER/lv_theme_0.txt           retune only: the theme's levels exist (path in the levels
//                                            folder) and only their budgets are measured and rewritten
//   keep     1 3 5                           retune only: positions whose entries are left alone
//
// Reading is bounded (line length, line count, words a line, number ranges); the first fault stops it with
// the file, line and column and what could not be read.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

struct SourceError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string text;
  std::string ToString() const;  // "<file>:<line>:<column>: error: <text>"
};

enum class Goal : int {
  Collect, Snow, Chocolate, Package, Cage, Doughnut, Blocker, Treasure, Fairy, TimeBomb, Penguin, Yeti, Boss,
  Cupcake, CandyJar, Picture, Count
};
inline constexpr std::array<const char*, static_cast<size_t>(Goal::Count)> kGoalNames = {
    "collect", "snow", "chocolate", "package", "cage", "doughnut", "blocker", "treasure",
    "fairy", "timebomb", "penguin", "yeti", "boss", "cupcake", "candyjar", "picture"};

struct Kind {
  bool panel = false;
  int code = 0;
  bool operator==(const Kind&) const = default;
  bool operator<(const Kind& o) const { return panel != o.panel ? panel < o.panel : code < o.code; }
};
std::string KindName(const Kind& kind);

// A board shape: 81 cells, top row first ('.' cell, '#' hole, 'x' hole without frame).
struct Shape {
  std::string name;
  std::array<char, 81> cells{};
  int line = 0;
  int Cells() const;  // the cells that take pieces
};
// The built-in shapes by name.
const std::map<std::string, Shape>& BuiltInShapes();

struct Band {
  char letter = 0;
  int lo = 0, hi = 0;  // win rate in percent
  int densityLo = 0, densityHi = 0;
  int rank = 0;  // 0 the easiest band of the recipe, rising as the asked win rate falls
  int line = 0;
};

struct Lesson {
  int position = 0;  // 1-based position in the theme
  std::string file;  // resolved path
  int line = 0;
};

struct Recipe {
  std::string file;
  std::string themeId;
  int themeIndex = -1;
  std::string title;
  std::vector<std::string> episodes;
  std::string set = "MASTER";
  std::uint64_t seed = 0;
  int levels = 40;
  int colours = 4;
  std::vector<Goal> goals;
  std::vector<Kind> kinds;
  std::vector<Shape> shapes;  // in the order of the `shapes` statement
  std::map<char, Band> bands;
  std::string curve;  // one band letter per level
  std::vector<Lesson> lessons;
  std::string source;  // retune: the theme's existing level text, relative to the levels folder
  std::vector<int> keep;  // retune: positions left alone
  std::map<std::string, int> lines;  // the line of each statement, for later errors
  std::vector<int> curveColumns;  // the column of each level's letter in the curve statement

  bool Retune() const { return !source.empty(); }
  const Band& BandAt(int position) const { return bands.at(curve[static_cast<size_t>(position - 1)]); }
  const Lesson* LessonAt(int position) const;
  bool Kept(int position) const;
  // An error placed at a statement (its line; column 1), or at a level's letter of the curve.
  SourceError ErrorAt(const std::string& statement, const std::string& text) const;
  SourceError ErrorAtLevel(int position, const std::string& text) const;
};

// The whole text of a recipe; folder is where `lesson` paths start. False with the first fault in error.
bool ParseRecipe(const std::string& text, const std::string& file, const std::string& folder, Recipe& out,
                 SourceError& error);
bool LoadRecipe(const std::string& path, Recipe& out, SourceError& error);

// Every theme of the game holds 40 levels (two episodes of 20), so a theme's first level is stage
// 40 × its index + 1, whatever the length of a recipe (set A replaces only the first levels of its theme).
inline constexpr int kThemeLevels = 40;
inline int StageOf(int themeIndex, int position) { return themeIndex * kThemeLevels + position; }

// The stage (1-based global level number) from which a kind or a goal may appear: a kind a lesson brings in
// appears first on that lesson's level; 1 for everything else.
int FirstStage(const Kind& kind);
int FirstStage(Goal goal);

// Bounds of a recipe text.
inline constexpr size_t kMaxRecipeBytes = 256u << 10;
inline constexpr size_t kMaxLineBytes = 1024;
inline constexpr int kMaxLines = 2000;
inline constexpr int kMaxWords = 64;
inline constexpr int kMaxLevels = 200;

}  // namespace levelgen
