// Damaged level files loaded into the editor: seeded mutations of a small set (a picture, a cave, a
// treasure, belts and portals) either load into the cells or are refused with a message, and a refused
// load leaves the grid as it was.
#include <filesystem>
#include <fstream>

#include "editor/EditorFixture.h"
#include "editor/files/LevelCells.h"
#include "leveldata/LevelText.h"
#include "support/Files.h"
#include "support/Mutate.h"

namespace {

class LoadMutationTest : public EditorTest {};

std::string LevelObject(const std::string& file, size_t index) {
  const std::string text = nib::test::ReadFile(std::filesystem::path(NIB_SOURCE_DIR) / "assets/levels/MASTER" / file);
  size_t b = 0, e = 0;
  EXPECT_TRUE(Data::LevelText::ElementExtent(text, index, b, e)) << file << " " << index;
  return text.substr(b, e - b);
}

void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

TEST_F(LoadMutationTest, EveryDamagedLevelLoadsOrIsRefusedAndARefusalKeepsTheGrid) {
  const std::filesystem::path set = temp / "levels" / "MASTER";
  std::filesystem::create_directories(set);
  Write(set / "Data.Root.txt",
        R"({"gameData": {"key": "gameData"}, "maxLevel": 5, "themes": [{"key": "themes.0", "id": "theme_0",)"
        R"( "name": "theme_0", "levels": "lv_theme_0", "episodes": [{"key": "themes.0.episodes.0", "Index": 0,)"
        R"( "name": "Meadow", "count": "5"}]}]})");
  const std::string levels = "[\n" + LevelObject("lv_theme_0.txt", 15) + ",\n" + LevelObject("lv_theme_0.txt", 19) + ",\n" +
                             LevelObject("lv_theme_0.txt", 30) + ",\n" + LevelObject("lv_theme_1.txt", 0) + ",\n" +
                             LevelObject("lv_theme_1.txt", 3) + "\n]\n";
  Write(set / "lv_theme_0.txt", levels);
  editor->SetFolder((temp / "levels").string());
  for (int n = 1; n <= 5; ++n) ASSERT_TRUE(editor->LoadLevel(n)) << n << ": " << editor->Message();

  nib::test::Mutator mutate(4711);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    ASSERT_TRUE(editor->LoadLevel(1 + round % 5));
    const auto before = editor->Edited();
    Write(set / "lv_theme_0.txt", mutate.Mutate(levels));
    for (int n = 1; n <= 5; ++n) {
      const auto grid = editor->Edited();
      if (editor->LoadLevel(n)) {
        ++loaded;
        // The cells hold a whole board, whatever the file's arrays were; a level the compiler would not
        // build is said so.
        EXPECT_EQ(editor->Edited()->panels.size(), 81u) << "round " << round << " level " << n;
        if (editor->CurrentLevel()->panels.size() != 81u) {
          EXPECT_NE(editor->Message().find("the level compiler refuses it"), std::string::npos) << editor->Message();
        }
      } else {
        ++refused;
        EXPECT_NE(editor->Message().find("Cannot load level " + std::to_string(n)), std::string::npos) << editor->Message();
        const auto after = editor->Edited();
        EXPECT_EQ(after->panels, grid->panels) << "round " << round;
        EXPECT_EQ(after->colors, grid->colors) << "round " << round;
        EXPECT_EQ(after->panelInfos, grid->panelInfos) << "round " << round;
      }
    }
    Write(set / "lv_theme_0.txt", levels);
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
