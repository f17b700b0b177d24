// The level generator: recipes it cannot follow stop it with the recipe's file, line and column and what it
// could not do, and nothing is written; a recipe and its seed make the same levels every time; damaged
// recipes are refused with a placed reason, never a crash; every shipped recipe reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Recipe.h"
#include "support/Files.h"
#include "support/Mutate.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using nib::test::ReadFile;

// A small recipe that reads: its lines are numbered for the cases below.
const char* kGood =
    "# a test theme\n"                                      // 1
    "theme    theme_2\n"                                    // 2
    "title    Test Marsh\n"                                 // 3
    "episodes One | Two\n"                                  // 4
    "seed     99\n"                                         // 5
    "levels   2\n"                                          // 6
    "goals    collect snow\n"                                // 7
    "kinds    FrostPanel RocketBombPiece\n"                 // 8
    "shapes   full corners\n"                               // 9
    "band     E 100 100\n"                                  // 10
    "band     M 80 100\n"                                   // 11
    "density  M 4 8\n"                                      // 12
    "curve    EM\n";                                        // 13

// Changes the first match only. If the text isn't there the test fails but goes on with the
// unchanged string, so a case can't quietly run on a recipe without its fault.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives each test its own folder. Each run overwrites recipe.txt, stdout.txt and stderr.txt there,
// so they always describe the latest run.
class LevelGenTest : public ::testing::Test {
 protected:
  nib::test::TempDir dir{"levelgen"};
  // Runs the tool on a recipe written into the test's folder; the output folder is "out".
  nib::test::CommandResult Run(const std::string& command, const std::string& recipe, const std::string& out = "out") {
    const std::string path = dir.Write("recipe.txt", recipe);
    fs::create_directories(dir / out);
    std::string cmd = std::string("'") + NIB_BIN_DIR + "/levelgen' --resources '" + NIB_RESOURCE_DIR + "' " + command + " '" +
                      path + "'";
    // Only the theme command is given an output folder; check gets the recipe alone.
    if (command == "theme") cmd += " '" + (dir / out).string() + "'";
    // The report goes to stdout.txt through the shell, while the errors go to stderr.txt and come
    // back in the result.
    return nib::test::RunCommand(cmd + " > '" + (dir / "stdout.txt").string() + "'", dir / "stderr.txt");
  }
  // Builds the start of an error message: Placed(8, 21) ends in "recipe.txt:8:21:". With column 0
  // it stops after the line number, so any column matches.
  std::string Placed(int line, int column = 0) const {
    return (dir / "recipe.txt").string() + ":" + std::to_string(line) + ":" + (column ? std::to_string(column) + ":" : "");
  }
};

TEST_F(LevelGenTest, ARecipeItCannotFollowStopsItAtTheLine) {
  struct Case {
    const char* what;
    std::string recipe;
    int line, column;  // column 0: any
    const char* says;
  };
  // Nine rows of nine holes, a board with nothing to fill.
  std::string holes;
  for (int r = 0; r < 9; ++r) holes += "#########\n";
  // Open cells are 8 + 9 + 9 = 26, one short of the 27 a shape needs, so this tests the limit
  // itself.
  const std::string shapeRows = "#########\n#########\n#########\n#########\n....#....\n.........\n.........\n#########\n#########\n";
  // Lines and columns count from 1: in "kinds    FrostPanel RocketBombPiece" the first kind starts
  // at column 10 and the second at 21. Win rates over five seeds move in steps of 20 percent, so a
  // band of 45 to 55 falls between 2 and 3 wins and can't be met.
  const std::vector<Case> cases = {
      {"an unknown kind", Replace(kGood, "RocketBombPiece", "RocketPiece"), 8, 21, "unknown kind \"RocketPiece\""},
      {"a kind laid only with its goal", Replace(kGood, "FrostPanel", "CavePanel"), 8, 10, "only with its goal"},
      {"an unknown goal", Replace(kGood, "collect snow", "collect sugar"), 7, 18, "unknown goal \"sugar\""},
      {"an unknown shape", Replace(kGood, "full corners", "full round"), 9, 15, "unknown shape \"round\""},
      {"a board with too few cells to fill", Replace(kGood, "shapes   full corners\n", "shapes   slit\nshape slit\n" + shapeRows), 10, 1,
       "leaves 26 cells to fill"},
      {"a board with no cell to fill", Replace(kGood, "shapes   full corners\n", "shapes   none\nshape none\n" + holes), 10, 1,
       "leaves 0 cells to fill"},
      {"a shape row of another width", Replace(kGood, "shapes   full corners\n", "shapes   none\nshape none\n........\n"), 11, 1,
       "a shape row is nine cells"},
      {"a band below one win in five", Replace(kGood, "band     M 80 100", "band     M 0 10"), 11, 1, "no budget can reach band M"},
      {"a band between the rates five seeds give", Replace(kGood, "band     M 80 100", "band     M 45 55"), 11, 1,
       "no budget can reach band M"},
      {"a curve letter without its band", Replace(kGood, "curve    EM", "curve    EH"), 13, 11, "the band H"},
      {"a curve of the wrong length", Replace(kGood, "curve    EM", "curve    EME"), 13, 1, "the theme has 2"},
      {"goals every one of which comes later", Replace(kGood, "collect snow", "candyjar fairy"), 7, 1, "may have none of these goals"},
      {"a statement given twice", Replace(kGood, "seed     99\n", "seed     99\nseed     98\n"), 6, 1, "given twice"},
      {"an unknown statement", Replace(kGood, "seed     99\n", "sede     99\n"), 5, 1, "unknown statement"},
      {"a missing seed", Replace(kGood, "seed     99\n", ""), 1, 1, "no \"seed\" statement"},
      {"a number out of range", Replace(kGood, "levels   2", "levels   99999999999999999999"), 6, 1, "levels takes"},
      {"an overlong line", Replace(kGood, "# a test theme", "# " + std::string(2000, 'x')), 1, 1, "longer than"},
      {"a control character", Replace(kGood, "Test Marsh", std::string("Test\x01Marsh")), 3, 1, "control character"},
      {"a lesson outside the recipe's folder", std::string(kGood) + "lesson 1 ../../x.txt\n", 14, 10, "beside the recipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Run("check", c.recipe);
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_NE(r.errors.find(": error: "), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    if (c.line > 0) {
      // A match at position 0 means the message begins with the place, not just that it mentions
      // it.
      EXPECT_EQ(r.errors.rfind(Placed(c.line, c.column), 0), 0u) << r.errors;
    } else {
      EXPECT_EQ(r.errors.rfind((dir / "recipe.txt").string() + ":", 0), 0u) << r.errors;
    }
  }
  // The unchanged recipe must pass, otherwise the refusals above could come from a fault in kGood
  // itself.
  EXPECT_EQ(Run("check", kGood).exitCode, 0);
}

// A level the checker or the level player refuses stops the run at the statement that asked for it, and
// the theme is not written, not even the levels made before it.
TEST_F(LevelGenTest, ALevelTheCheckerOrThePlayerRefusesIsNeverWritten) {
  // A shipped lesson serves as the good starting text. The replacements below match its exact
  // spacing and line breaks, so reformatting that file breaks them.
  const std::string lesson = ReadFile(fs::path(NIB_SOURCE_DIR) / "assets/levels/recipes/lessons/stage_131.txt");
  ASSERT_FALSE(lesson.empty());
  struct Case {
    const char* what;
    std::string level;
    const char* says;
  };
  const std::vector<Case> cases = {
      // A panel code no kind has.
      {"refused by the checker", Replace(lesson, "\"panels\": [\n      0,", "\"panels\": [\n      99,"), "the level checker refuses it"},
      // The goal asks for orange cookies and none ever drop.
      {"never won", Replace(lesson, "\"numToGet\": [0, 16, 16, 0, 0, 0]", "\"numToGet\": [0, 0, 0, 0, 30, 0]"), "clears it on no seed"},
      {"not a level text", "[{\"panels\": 7}]", "panels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("lessons/bad.txt", c.level);
    // The lesson path is relative to the recipe's folder, where the damaged file was just written.
    // The statement asks for it as level 2 of 2, so there is an earlier level that must not be
    // written either.
    const std::string recipe = Replace(kGood, "curve    EM", "curve    EE") + "lesson   2 lessons/bad.txt\n";
    auto r = Run("theme", recipe);
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(dir / "out" / "lv_theme_2.txt")) << "a theme with a refused level was written";
  }
}

// The same recipe and seed make the same levels; another seed others. What is written reads as level
// sources with measured budgets and star scores.
TEST_F(LevelGenTest, ARecipeAndItsSeedMakeTheSameLevels) {
  // Each run has its own output folder, so the three results exist together and none can be
  // compared with itself.
  ASSERT_EQ(Run("theme", kGood, "a").exitCode, 0) << ReadFile(dir / "stderr.txt");
  ASSERT_EQ(Run("theme", kGood, "b").exitCode, 0) << ReadFile(dir / "stderr.txt");
  ASSERT_EQ(Run("theme", Replace(kGood, "seed     99", "seed     100"), "c").exitCode, 0) << ReadFile(dir / "stderr.txt");
  const std::string a = ReadFile(dir / "a" / "lv_theme_2.txt"), b = ReadFile(dir / "b" / "lv_theme_2.txt"),
                    c = ReadFile(dir / "c" / "lv_theme_2.txt");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto levels = nlohmann::json::parse(a);
  ASSERT_EQ(levels.size(), 2u);
  for (const auto& level : levels) {
    // Holds for each level: at least six moves, three star scores that strictly rise, and 81
    // panels for a board of 9 x 9 cells.
    EXPECT_GE(level["allowedMoves"].get<int>(), 6);
    ASSERT_EQ(level["scoreToReach"].size(), 3u);
    EXPECT_LT(level["scoreToReach"][0].get<int>(), level["scoreToReach"][1].get<int>());
    EXPECT_LT(level["scoreToReach"][1].get<int>(), level["scoreToReach"][2].get<int>());
    EXPECT_EQ(level["panels"].size(), 81u);
  }
  // The report names each level's band and measured win rate.
  const std::string report = ReadFile(dir / "stdout.txt");
  EXPECT_NE(report.find("band E"), std::string::npos) << report;
  // Band E is 100 to 100, so a level in it has to be won on all five seeds.
  EXPECT_NE(report.find("won 5/5"), std::string::npos) << report;
}

// Damages a shipped recipe 3000 times. The parser must either give a recipe that keeps its own
// rules or a complete error; a crash would end the test run.
TEST(LevelGenRecipes, DamagedRecipesAreRefusedWithAPlacedReason) {
  const std::string shipped = ReadFile(fs::path(NIB_SOURCE_DIR) / "assets/levels/recipes/theme_5.recipe");
  ASSERT_FALSE(shipped.empty());
  const int lines = static_cast<int>(std::count(shipped.begin(), shipped.end(), '\n')) + 1;
  nib::test::HarshMutator mutator(44u);
  int refused = 0, read = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = mutator.Mutate(shipped);
    // Both are new in each round, so nothing from an earlier parse can satisfy the checks.
    levelgen::Recipe recipe;
    levelgen::SourceError error;
    if (levelgen::ParseRecipe(text, "theme_5.recipe", "", recipe, error)) {
      ++read;
      // What later steps may count on in a recipe that reads: one curve letter per level, at least
      // one shape, and no shape with fewer than 27 cells.
      EXPECT_EQ(static_cast<int>(recipe.curve.size()), recipe.levels) << "case " << i;
      EXPECT_FALSE(recipe.shapes.empty()) << "case " << i;
      for (const auto& shape : recipe.shapes) EXPECT_GE(shape.Cells(), 27) << "case " << i;
      continue;
    }
    ++refused;
    EXPECT_EQ(error.file, "theme_5.recipe");
    EXPECT_GE(error.line, 1) << "case " << i;
    EXPECT_LE(error.line, std::max(lines, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1) + 1) << "case " << i;
    EXPECT_GE(error.column, 1) << "case " << i;
    EXPECT_FALSE(error.text.empty()) << "case " << i;
  }
  // Both outcomes must come up often enough, or one half of the loop would hardly be tested.
  EXPECT_GT(refused, 500);
  EXPECT_GT(read, 50);
}

// Every shipped recipe reads, the master's themes run 0 to 27, and each lesson file it names exists.
TEST(LevelGenRecipes, EveryShippedRecipeReads) {
  std::vector<int> themes;
  for (const auto& entry : fs::directory_iterator(fs::path(NIB_SOURCE_DIR) / "assets/levels/recipes")) {
    if (entry.path().extension() != ".recipe") continue;
    SCOPED_TRACE(entry.path().string());
    levelgen::Recipe recipe;
    levelgen::SourceError error;
    ASSERT_TRUE(levelgen::LoadRecipe(entry.path().string(), recipe, error)) << error.ToString();
    // Recipes of other sets are still read and their lessons checked, but they stay out of the
    // numbering.
    if (recipe.set == "MASTER") themes.push_back(recipe.themeIndex);
    for (const auto& lesson : recipe.lessons) EXPECT_TRUE(fs::exists(lesson.file)) << lesson.file;
  }
  // Directory entries come in no fixed order, so the indices are sorted before they are compared.
  std::sort(themes.begin(), themes.end());
  // Checked first, as the loop below indexes 28 entries. With the sorted list equal to 0, 1, 2 and
  // so on, there can be neither a gap nor a theme given twice.
  ASSERT_EQ(themes.size(), 28u);
  for (int t = 0; t < 28; ++t) EXPECT_EQ(themes[static_cast<size_t>(t)], t);
}

}  // namespace
