// The authoring path: the JSON text tree with its file links and path keys, the package manager, and the
// level compiler's output and its refusal of malformed sources.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "LevelFixtures.h"
#include "runtime/RuntimeFixture.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelJson.h"
#include "leveldata/PackageManager.h"
#include "runtime/Log.h"

namespace {

using Data::LevelJson;

class AuthoringJson : public RuntimeTest {};

// Keys are rebuilt from positions in the tree, so whatever an object held before, such as "stale",
// is overwritten. Write changes the tree it is given as well as producing text.
TEST_F(AuthoringJson, WritingAssignsPathKeysAndLinksEachThemesLevels) {
  Data::MemoryFileSystem fs;
  auto root = nibtest::MakeTree({2, 3});
  root->themes[0]->key = "old";
  root->themes[1]->levels[1]->key = "stale";
  auto episode = std::make_unique<Data::Episode>();
  episode->count = "3";
  root->themes[1]->episodes.push_back(std::make_unique<Data::Episode>());
  root->themes[1]->episodes.push_back(std::move(episode));
  std::string text;
  ASSERT_TRUE(LevelJson::Write(*root, "Data.Root", fs, text));
  EXPECT_EQ(root->themes[0]->key, "themes.0");
  EXPECT_EQ(root->themes[1]->levels[1]->key, "themes.1.levels.1");
  EXPECT_EQ(root->themes[1]->episodes[1]->key, "themes.1.episodes.1");
  EXPECT_EQ(root->gameData->key, "gameData");

  auto main = nlohmann::json::parse(text);
  // The levels array is replaced by the name of a linked file, and the array itself goes into the
  // file system under that name, without an extension.
  EXPECT_EQ(main["themes"][0]["levels"], "lv_theme_0");
  EXPECT_EQ(main["themes"][1]["levels"], "lv_theme_1");
  ASSERT_EQ(fs.files.count("lv_theme_0"), 1u);
  auto levels = nlohmann::json::parse(fs.files["lv_theme_1"]);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1]["key"], "themes.1.levels.1");
  EXPECT_EQ(levels[1]["panels"].size(), 81u);

  auto back = nibtest::Decoded(LevelJson::Read(text, "Data.Root", fs));
  ASSERT_NE(back, nullptr);
  // Cell arrays that are absent after reading are filled in before the comparison, so that a
  // missing array and a filled one don't count as a difference.
  for (auto& t : back->themes)
    for (auto& l : t->levels) Data::LevelChecker::FillAbsentCellArrays(*l);
  EXPECT_TRUE(back->SameDefinition(*root));
}

TEST_F(AuthoringJson, LinkNamesMustBeFileNamesOfKnownFields) {
  Data::Theme theme;
  theme.id = "theme_3";
  std::string error;
  // A field name between dollar signs is replaced by that field of the theme, so lv_$id$ with
  // theme_3 gives lv_theme_3. An unknown field gives an empty name and an error.
  EXPECT_EQ(LevelJson::LinkName("lv_$id$", theme, &error), "lv_theme_3");
  EXPECT_EQ(LevelJson::LinkName("lv_$colour$", theme, &error), "");
  EXPECT_EQ(error, "Custom Field colour is not found");
  // A slash or backslash in the id would make the link lead out of the source folder, so no name
  // is made. The read below applies the same rule to a link already written in the tree.
  for (const char* id : {"../../etc/passwd", "a/b", "x\\y"}) {
    theme.id = id;
    EXPECT_EQ(LevelJson::LinkName("lv_$id$", theme, &error), "") << id;
  }
  Data::MemoryFileSystem fs;
  Data::JsonSourceError e;
  EXPECT_EQ(nibtest::Decoded(LevelJson::Read(R"({"themes":[{"levels":"../secret"}]})", "Data.Root", fs, &e)), nullptr);
  EXPECT_NE(e.message.find("not a plain file name"), std::string::npos);
}

// One bad source and the place its error must name. An empty levels text means the linked file
// doesn't exist; file is the name without .txt, and line and column count from 1.
struct SourceErrorCase {
  const char* name;
  std::string main;
  std::string levels;
  std::string file;
  int line, column;
  const char* fragment;
};

TEST_F(AuthoringJson, MalformedSourcesNameFileLineAndColumn) {
  const std::string goodMain = "{\n  \"themes\": [\n    {\"id\": \"theme_0\", \"levels\": \"lv_theme_0\"}\n  ]\n}\n";
  const std::vector<SourceErrorCase> cases = {
      {"syntax in the tree", "{\n  \"maxLevel\": 4,,\n}", "[]", "Data.Root", 2, 17, "syntax error"},
      {"syntax in a linked file", goodMain, "[\n  {\"allowedMoves\": 20},\n  {\"panels\": [1, 2}\n]", "lv_theme_0", 3,
       19, "syntax error"},
      {"wrong type", goodMain, "[\n  {},\n  {\n    \"allowedMoves\": \"twenty\"\n  }\n]", "lv_theme_0", 4, 21,
       "allowedMoves must be a whole number"},
      {"wrong element", goodMain, "[\n  {\"colors\": [0, 1, true]}\n]", "lv_theme_0", 2, 21,
       "colors holds a value that is not a whole number"},
      {"missing link", "{\"themes\": [{\"id\": \"t\", \"levels\": \"lv_t\"}]}", "", "Data.Root", 1, 35,
       "lv_t.txt does not exist"},
      {"out of range", goodMain, "[{\"bossHealth\": 99999999999}]", "lv_theme_0", 1, 17, "out of the 32-bit range"},
      {"nested too deep", goodMain, "[" + std::string(100000, '[') + std::string(100000, ']') + "]", "lv_theme_0", 1, 1,
       "nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data::MemoryFileSystem fs;
    if (!c.levels.empty()) fs.files["lv_theme_0"] = c.levels;
    Data::JsonSourceError error;
    EXPECT_EQ(nibtest::Decoded(LevelJson::Read(c.main, "Data.Root", fs, &error)), nullptr);
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
  }
}

// Members the reader doesn't know are collected in the optional list and don't fail the read, so a
// misspelt name such as cont shows up there. Absent members keep their defaults, and a null among
// the texts is left out, giving two entries from three.
TEST_F(AuthoringJson, ReaderIgnoresUnknownMembersAndNullTexts) {
  Data::MemoryFileSystem fs;
  fs.files["lv_t"] = "[\n  {\"allowedMoves\": 9, \"designerNote\": \"hi\", \"puzzleInfos\": [\"a\", null, \"b\"]}\n]";
  std::vector<Data::JsonSourceError> unknown;
  auto root = nibtest::Decoded(LevelJson::Read(R"({"themes": [{"id": "t", "levels": "lv_t", "future": 1, "episodes": [{"cont": "2"}]}]})",
                              "Data.Root", fs, nullptr, &unknown));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(unknown.size(), 3u);
  // The columns point at the member's value, not its name: in the tree the 1 of "future" stands at
  // column 53. The linked file's entry falls between the tree's two, so the list is not grouped by
  // file.
  EXPECT_EQ(unknown[0].ToString(), "Data.Root.txt:1:53: unknown member future");
  EXPECT_EQ(unknown[1].ToString(), "lv_t.txt:2:39: unknown member designerNote");
  EXPECT_EQ(unknown[2].ToString(), "Data.Root.txt:1:78: unknown member cont");
  auto& level = *root->themes[0]->levels[0];
  EXPECT_EQ(level.allowedMoves, 9);
  EXPECT_EQ(level.author, "author");
  EXPECT_EQ(level.puzzleInfos, (std::vector<std::string>{"a", "b"}));
}

class AuthoringContainer : public RuntimeTest {};

// Load has two different outcomes for trouble. A missing Data.Root gives a new empty tree, while a
// malformed one gives null with the position logged, so a caller must check for null and can't
// take an empty tree as proof that the file was there.
TEST_F(AuthoringContainer, LoadAndSaveThroughTheInstalledFileSystem) {
  auto fs = nibtest::UseMemoryFs();
  rt::LogCapture log;
  auto empty = Root::Load();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->themes.empty());
  EXPECT_TRUE(log.Contains("Data.Root.Load() Fail, Making empty one"));

  fs->files["Data.Root"] = "{\n  \"maxLevel\": ]\n}";
  Data::JsonSourceError error;
  EXPECT_EQ(Root::Load(&error), nullptr);
  EXPECT_TRUE(log.Contains("JsonDeserializationException : "));
  EXPECT_TRUE(log.Contains("  on Data.Root.txt Line:2  Col:15"));

  auto tree = nibtest::MakeTree({2});
  // Save takes a plain pointer and the test keeps ownership, which lets it change and save the
  // same tree again below.
  EXPECT_TRUE(Root::Save(tree.get()));
  auto again = Root::Load();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->TotalLevelCount(), 2);
  EXPECT_TRUE(log.Contains("Data.Root Loading done - "));

  // The game's file system refuses the write, yet the keys are still assigned.
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  tree->themes[0]->levels[1]->key = "x";
  EXPECT_FALSE(Root::Save(tree.get()));
  EXPECT_EQ(tree->themes[0]->levels[1]->key, "themes.0.levels.1");
  EXPECT_TRUE(log.Contains("ResourceFileSystem.Write is not implemented while writing lv_theme_0"));
}

TEST_F(AuthoringContainer, SaveBinaryWritesEveryScalar) {
  nibtest::TempDir dir;
  auto tree = nibtest::MakeTree({1});
  // One entry is all false and zero and the other has its defaults. The zeros must come back as
  // zeros, so the writer can't leave a value out just because it is zero.
  tree->themes[0]->levels[0]->blockerInfos = {Data::ImpressionInfo{false, 0, 0, 0, 0}, Data::ImpressionInfo{}};
  // The postfix becomes part of the file name, giving Data.Root.A.bin. The out folder isn't made
  // here, so SaveBinary has to create it.
  Root::SetPostfix("A");
  ASSERT_TRUE(Root::SaveBinary(tree.get(), dir.Path() + "/out"));
  Root::Clear();
  auto back = nibtest::Decoded(Data::DataBuilder::DeserializeRoot(nibtest::ReadFile(dir.Path() + "/out/Data.Root.A.bin")));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->SameDefinition(*tree));
  EXPECT_EQ(back->themes[0]->levels[0]->blockerInfos[0].minCount, 0);
}

// ---- package manager ----

class Packaging : public RuntimeTest {
 protected:
  // The titles go to a real temporary folder, while the tree is read and saved through the
  // installed memory file system. The starting tree has themes of 40 and 25 levels; the second one
  // matters, because a new theme takes its levels from the last theme.
  void SetUp() override {
    RuntimeTest::SetUp();
    fs = nibtest::UseMemoryFs();
    pm.textFolder = dir.Path();
    pm.dataSetName = "MASTER";
    std::string text;
    auto source = nibtest::MakeTree({40, 25});
    ASSERT_TRUE(LevelJson::Write(*source, "Data.Root", *fs, text));
    fs->files["Data.Root"] = text;
  }
  // Writes n episode names, E0 to E(n-1). MakeDataRoot accepts only as many names as there are
  // episodes.
  void Titles(int n) {
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
      std::string name = "E";
      name += std::to_string(i);
      names.push_back(name);
    }
    dir.Write("episodeSettings.txt", nlohmann::json{{"episodeNames", names}}.dump());
  }
  // Reads back what MakeDataRoot saved instead of looking at an object in memory; returns null if
  // the saved text can't be read.
  std::unique_ptr<Data::Root> Saved() {
    auto root = nibtest::Decoded(LevelJson::Read(fs->files["Data.Root"], "Data.Root", *fs));
    if (root) root->Initialize();
    return root;
  }

  nibtest::TempDir dir;
  std::shared_ptr<Data::MemoryFileSystem> fs;
  Data::PackageManager pm;
};

TEST_F(Packaging, NinetyLevelsMakeThreeThemesWithAShortLastEpisode) {
  Titles(5);
  // Episodes hold 20 levels and themes two episodes, so 90 levels make four full episodes and one
  // of 10, spread over three themes. Five titles are needed.
  ASSERT_TRUE(pm.MakeDataRoot(90));
  auto root = Saved();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->themes.size(), 3u);
  EXPECT_EQ(root->maxLevel, 90);
  std::vector<std::string> counts;
  for (auto& t : root->themes)
    for (auto& e : t->episodes) counts.push_back(e->count);
  EXPECT_EQ(counts, (std::vector<std::string>{"20", "20", "20", "20", "10"}));
  EXPECT_EQ(root->themes[2]->episodes.size(), 1u);
  EXPECT_EQ(root->themes[2]->id, "theme_2");
  EXPECT_EQ(root->themes[1]->LevelCount(), 25) << "an old theme keeps its levels unless it ends the tree";
  // The new last theme gets 20 levels although its only episode counts 10.
  EXPECT_EQ(root->themes[2]->LevelCount(), 20);
  // Titles run on across themes: the second episode of the second theme is number 2 * 1 + 1 = 3.
  EXPECT_EQ(root->themes[1]->episodes[1]->name, "E3");
  // The new theme holds copies with keys of their own, not the old theme's level objects.
  EXPECT_EQ(root->themes[2]->levels[0]->key, "themes.2.levels.0");
  EXPECT_EQ(root->themes[1]->levels[0]->key, "themes.1.levels.0");
}

// An exact multiple of 20 must not add an empty episode or theme at the end: 80 levels use four
// titles and no more.
TEST_F(Packaging, EightyLevelsMakeTwoFullThemes) {
  Titles(4);
  ASSERT_TRUE(pm.MakeDataRoot(80));
  auto root = Saved();
  ASSERT_EQ(root->themes.size(), 2u);
  for (auto& t : root->themes)
    for (auto& e : t->episodes) EXPECT_EQ(e->count, "20");
}

TEST_F(Packaging, TitleCountMismatchShowsTheDialogAndChangesNothing) {
  const std::string before = fs->files["Data.Root"];
  // Ninety levels need five titles. The dialog shows needed minus given, so four titles show 1 and
  // six show -1; too many are refused just as too few are.
  for (auto [titles, shortfall] : {std::pair{4, 1}, std::pair{6, -1}}) {
    Titles(titles);
    rt::LogCapture log;
    EXPECT_FALSE(pm.MakeDataRoot(90));
    EXPECT_TRUE(log.Contains("DisplayDialog Title(에러) Msg(episode 이름 갯수가 부족합니다.(" + std::to_string(shortfall) +
                             ") episodeSettings 를 확인해주세요.) Ok(OK) Cancel()"));
    EXPECT_EQ(fs->files["Data.Root"], before);
  }
}

TEST_F(Packaging, ZeroLevelsSaveAnEmptyTreeAndUnusableSourcesAreRefused) {
  Titles(0);
  // No levels and no titles is a valid request, and it overwrites the starting tree with an empty
  // one that the next step depends on.
  ASSERT_TRUE(pm.MakeDataRoot(0));
  auto root = Saved();
  EXPECT_TRUE(root->themes.empty());
  EXPECT_EQ(root->maxLevel, 0);

  // One title matches the one episode that 20 levels need, so the title check passes and the
  // refusal comes from the missing last theme.
  Titles(1);  // the saved tree has no themes now: nothing to take levels from
  rt::LogCapture log;
  EXPECT_FALSE(pm.MakeDataRoot(20));
  EXPECT_TRUE(log.Contains("needs a last theme of at least 20 levels"));
  pm.dataSetName = "../elsewhere";
  EXPECT_FALSE(pm.MakeDataRoot(20));
}

// ---- the level compiler ----

std::string ShellQuote(const std::string& s) { return "'" + s + "'"; }

class LevelCompiler : public RuntimeTest {};

// Compares the binary resources with the text trees they are built from, so an edited text without
// a rebuilt binary fails here. The text side is first given its absent cell arrays and path keys,
// which the built tree already has.
TEST_F(LevelCompiler, ShippedResourcesDecodeToTheirSourceTrees) {
  for (const char* set : {"MASTER", "A"}) {
    SCOPED_TRACE(set);
    auto fs = std::make_shared<Data::FolderFileSystem>(std::string(NIB_SOURCE_DIR) + "/assets/levels/" + set);
    Data::JsonFileSystem::SetFileSystem(fs);
    auto source = Root::Load();
    ASSERT_NE(source, nullptr);
    for (auto& t : source->themes)
      for (auto& l : t->levels) Data::LevelChecker::FillAbsentCellArrays(*l);
    LevelJson::AssignKeys(*source);
    auto built = nibtest::Decoded(Data::DataBuilder::DeserializeRoot(
        nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(set))));
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->SameDefinition(*source));
    // Load gives an empty tree when the text is missing, and two empty trees would compare equal;
    // asking for at least one level rules that out.
    EXPECT_GT(built->TotalLevelCount(), 0);
  }
}

// Runs the compiler as a separate process, taking the source folder, the output folder and the
// data set name, and checks its exit status and printed text.
TEST_F(LevelCompiler, MalformedSourceFailsWithFileLineAndColumn) {
  nibtest::TempDir dir;
  dir.Write("src/MASTER/Data.Root.txt", R"({"themes": [{"id": "theme_0", "levels": "lv_theme_0"}]})");
  dir.Write("src/MASTER/lv_theme_0.txt", "[\n  {\n    \"allowedMoves\": 20,\n    \"panels\": [0, 0\n  }\n]\n");
  const std::string tool = std::string(NIB_BIN_DIR) + "/levelc";
  const std::string log = dir.Path() + "/log.txt";
  // Output and errors both go to one log file, which each run starts afresh, so the later checks
  // see only the latest run.
  std::string cmd = ShellQuote(tool) + " " + ShellQuote(dir.Path() + "/src") + " " + ShellQuote(dir.Path() + "/out") +
                    " MASTER > " + ShellQuote(log) + " 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::string out = nibtest::ReadFile(log);
  EXPECT_NE(out.find("/src/MASTER/lv_theme_0.txt:5:3: error:"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/out/Data.Root.MASTER.bin"));

  // A level that parses but cannot be played is refused at its member.
  dir.Write("src/MASTER/lv_theme_0.txt",
                "[\n  {\n    \"allowedMoves\": 20,\n    \"scoreToReach\": [1, 2, 3],\n    \"panels\": [0, 0]\n  }\n]\n");
  EXPECT_NE(std::system(cmd.c_str()), 0);
  out = nibtest::ReadFile(log);
  // Here the JSON is sound, and the position is that of the panels array, which has 2 entries
  // where a board has 81 cells.
  EXPECT_NE(out.find("/src/MASTER/lv_theme_0.txt:5:15: error: level themes.0.levels.0: panels has 2 entries"),
            std::string::npos)
      << out;

  // Information that every text reads well but that set-up would play round is refused at its entry: a belt
  // whose first cell leads off the board.
  std::string panels = "10";
  std::string infos = "\"\"";
  // Both lists must reach 81 entries so that the size check passes and the belt itself is judged.
  // Panels starts with one entry and gains 80. The infos start with one empty text and gain 79,
  // because the belt is put in front of them as entry 0.
  for (int i = 1; i < 81; ++i) {
    panels += ", 0";
    if (i > 1) infos += ", \"\"";
  }
  dir.Write("src/MASTER/lv_theme_0.txt",
            "[\n  {\n    \"allowedMoves\": 20,\n    \"scoreToReach\": [1, 2, 3],\n    \"panels\": [" + panels +
                "],\n    \"panelInfos\": [\n      \"{\\\"Type\\\":\\\"BEGIN\\\",\\\"In\\\":\\\"RIGHT\\\",\\\"Out\\\":\\\"LEFT\\\","
                "\\\"ImageType\\\":\\\"DEFAULT\\\"}\",\n      " + infos + "\n    ]\n  }\n]\n");
  EXPECT_NE(std::system(cmd.c_str()), 0);
  out = nibtest::ReadFile(log);
  EXPECT_NE(out.find("/src/MASTER/lv_theme_0.txt:7:7: error: level themes.0.levels.0: panelInfos[0] the belt from (0, 8) "
                     "leaves the board at (0, 8)"),
            std::string::npos)
      << out;
}

// Episode counts that no theme can hold: counts whose sum passes the largest int, and a count past it.
// Each is refused with the theme's message, not wrapped round into a sum that looks small.
TEST_F(LevelCompiler, EpisodeCountsThatOverflowAreRefused) {
  nibtest::TempDir dir;
  std::string cells = "0";
  for (int i = 1; i < 81; ++i) cells += ", 0";
  dir.Write("src/MASTER/lv_theme_0.txt", "[\n  {\n    \"allowedMoves\": 20,\n    \"scoreToReach\": [1, 2, 3],\n"
                                         "    \"panels\": [" + cells + "],\n    \"pieces\": [" + cells +
                                         "],\n    \"colors\": [" + cells + "]\n  }\n]\n");
  const std::string tool = std::string(NIB_BIN_DIR) + "/levelc";
  const std::string log = dir.Path() + "/log.txt";
  const std::string cmd = ShellQuote(tool) + " " + ShellQuote(dir.Path() + "/src") + " " +
                          ShellQuote(dir.Path() + "/out") + " MASTER > " + ShellQuote(log) + " 2>&1";
  // Only the episode list differs between runs; the theme and its level file stay the same.
  auto tree = [](const std::string& counts) {
    return R"({"themes": [{"id": "theme_0", "levels": "lv_theme_0", "episodes": [)" + counts + "]}]}";
  };
  // The level compiles as it is, with an episode of its one level.
  dir.Write("src/MASTER/Data.Root.txt", tree(R"({"name": "a", "count": "1"})"));
  // Shows first that the level and tree are accepted, so the failures below can only come from the
  // episode counts.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << nibtest::ReadFile(log);
  struct Case {
    const char* counts;
    const char* error;
  };
  // The first two cases hold counts that fit an int and fail on their sum. The third doesn't fit
  // at all, so it is refused as not being a number before any sum is made.
  for (const Case& c : {Case{R"({"name": "a", "count": "2147483647"}, {"name": "b", "count": "2"})",
                             "theme theme_0: its episodes count more levels than it has"},
                        Case{R"({"name": "a", "count": "2147483647"}, {"name": "b", "count": "2147483647"})",
                             "theme theme_0: its episodes count more levels than it has"},
                        Case{R"({"name": "a", "count": "99999999999"})", "episode count \"99999999999\" is not a number"}}) {
    SCOPED_TRACE(c.counts);
    dir.Write("src/MASTER/Data.Root.txt", tree(c.counts));
    EXPECT_NE(std::system(cmd.c_str()), 0);
    const std::string out = nibtest::ReadFile(log);
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
  }
}

}  // namespace
